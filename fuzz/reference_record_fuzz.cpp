// Reference replies: the stored white/dark with its header ("upld 0 1" / "upld 0 2") and the
// headerless blocks of "meas w" / "meas d".
// Input: the reply without line ends.
#include <cstddef>
#include <cstdint>

#include "spectral/record_decoding.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  PixelInts nir{}, vis{};
  ReferenceHeader header;
  DecodeReferenceReply(reply, nir, vis, header);
  ReadAlternatingBlocks(reply, nir, vis);
  return 0;
}
