// INI files are edited by operators: parsing, reading and rewriting must be safe for any bytes,
// and a written key must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvane::IniDocument doc(std::string_view(reinterpret_cast<const char*>(data), size));
  doc.Get("settings", "COM");
  doc.Set("settings", "TYPE", "1");
  auto value = doc.Get("settings", "TYPE");
  if (!value || *value != "1") std::abort();
  orvane::IniDocument again(doc.Serialize());
  auto reread = again.Get("settings", "TYPE");
  if (!reread || *reread != "1") std::abort();
  return 0;
}
