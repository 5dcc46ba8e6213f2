// Instrument replies are outside input: every decoder must take any bytes without crashing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "device/protocol.h"
#include "device/reply_shape.h"
#include "spectral/record_decoding.h"
#include "spectral/wavelength_tables.h"

// Collects the whole input as a single reply piece, then passes the collected text to each decoder
// in turn. No result is compared, so an input fails only by crashing or by tripping a sanitizer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvane::ReplyText collected;
  orvane::AppendReplyPiece(collected, std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string& reply = collected.text;
  orvane::DecodeContext context;
  std::vector<orvane::SampleRecord> received;
  orvane::DecodeMeasurementReply(reply, context, received);
  orvane::DecodeNewestRecordReply(reply, context, received);
  orvane::PixelInts nir{}, vis{};
  orvane::ReferenceHeader header;
  orvane::DecodeReferenceReply(reply, nir, vis, header);
  orvane::PixelFloats nirWl{}, visWl{};
  orvane::DecodeWavelengthCalibration(reply, nirWl, visWl);
  // Trimming and the shape check take the command as well as the text, so the same bytes are tried
  // under several commands, with 3 as the device count.
  for (const char* command : {"meas", "upld 0 0", "upld 1 3", "dcnt", "ssid"}) {
    orvane::CountOk(reply);
    orvane::TrimReply(command, reply, 3);
    orvane::ParseRecordCount(reply);
    orvane::ExchangeResult result;
    result.reply = reply;
    orvane::IsWellFormedReply(command, result, 3);
  }
  return 0;
}
