// What the targets share: a fuzz input read as fields (bytes, 16-bit lengths, byte strings),
// and writing an input into a file for the readers that take a path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace orvane::fuzz {

// Fields are taken from the front; past the end every field reads as 0 or empty, so any input
// is a valid one.
class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  bool empty() const { return rest_.empty(); }
  uint8_t Byte() {
    if (rest_.empty()) return 0;
    uint8_t b = static_cast<uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return b;
  }
  // Little-endian.
  uint16_t Length() {
    const uint8_t low = Byte();
    return static_cast<uint16_t>(low | Byte() << 8);
  }
  std::string_view Bytes(size_t count) {
    std::string_view taken = rest_.substr(0, count);
    rest_.remove_prefix(taken.size());
    return taken;
  }
  // A length field and that many bytes.
  std::string_view Counted() { return Bytes(Length()); }
  std::string_view Rest() { return Bytes(rest_.size()); }

 private:
  std::string_view rest_;
};

// The command texts the program sends, indexed by a byte of the input (modulo the size).
constexpr std::string_view kCommands[] = {
    "ssid",     "meas",     "meas w",   "meas d",   "sht",      "dcnt",
    "upld 0 0", "upld 0 1", "upld 0 2", "upld 3 0", "upld 3 1", "mclr",
    "rtc",      "rtc 24 05 01 09 08 07", "fram 1 0", "fram 1 5f"};
constexpr size_t kCommandCount = sizeof kCommands / sizeof kCommands[0];
inline std::string_view CommandOf(uint8_t b) { return kCommands[b % kCommandCount]; }

// Replaces the file with the bytes (plain write: the file is the reader's input, not data).
inline void WriteInputFile(const std::filesystem::path& path, std::string_view bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

}  // namespace orvane::fuzz
