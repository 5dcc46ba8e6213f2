// Instrument replies are outside input: every decoder must take any bytes without crashing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "device/protocol.h"
#include "spectral/record_decoding.h"
#include "spectral/wavelength_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string reply;
  orvane::AppendReplyPiece(reply, std::string_view(reinterpret_cast<const char*>(data), size));
  orvane::DecodeContext context;
  std::vector<orvane::SampleRecord> received;
  orvane::DecodeMeasurementReply(reply, context, received);
  orvane::DecodeNewestRecordReply(reply, context, received);
  orvane::PixelInts nir{}, vis{};
  orvane::ReferenceHeader header;
  orvane::DecodeReferenceReply(reply, nir, vis, header);
  orvane::PixelFloats nirWl{}, visWl{};
  orvane::DecodeWavelengthCalibration(reply, nirWl, visWl);
  for (const char* command : {"meas", "upld 0 0", "upld 1 3", "dcnt", "ssid"}) {
    orvane::CountOk(reply);
    orvane::TrimReply(command, reply, 3);
    orvane::ParseRecordCount(reply);
  }
  return 0;
}
