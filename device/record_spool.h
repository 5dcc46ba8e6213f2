// The records of a copy or move of the instrument's memory, kept on disk while they arrive, so
// that an upload of any count holds one record in memory. The file has no name (it lives only
// while the spool holds it open), so a killed run leaves nothing behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

class RecordSpool {
 public:
  RecordSpool() = default;
  ~RecordSpool() { Close(); }
  RecordSpool(const RecordSpool&) = delete;
  RecordSpool& operator=(const RecordSpool&) = delete;

  // Empties the spool, creating its file in folder when it has none. Returns 0 or errno.
  int Restart(const std::filesystem::path& folder);
  // Adds one record's text. Returns 0 or errno (the spool is unchanged then).
  int Append(std::string_view record);
  size_t size() const { return ends_.size(); }
  // The text of record index (0 = first appended). Returns 0 or errno.
  int Read(size_t index, std::string& record) const;
  // Gives the file's space back; the spool is empty.
  void Close();

 private:
  int fd_ = -1;
  std::vector<uint64_t> ends_;  // where each record ends in the file
};

}  // namespace orvane
