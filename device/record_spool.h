// The records of a copy or move of the instrument's memory, kept on disk while they arrive, so
// that an upload of any count holds one record in memory. While the copy runs the file has no
// name (it lives only while the spool holds it open), so a killed run leaves nothing behind.
// Records that could not be stored are kept: the file gets a name (KeepAs) holding only them, and
// a later run opens it (OpenKept) to store them and forget each one stored.
//
// The file is the records' texts, each followed by a line feed (a record's text holds none); a
// forgotten record's bytes are zeros.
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

  // Empties the spool, creating a nameless file in folder when it has none. Returns 0 or errno.
  int Restart(const std::filesystem::path& folder);
  // Opens a kept file: its records are those not forgotten. Returns 0 or errno.
  int OpenKept(const std::filesystem::path& path);

  // Adds one record's text. Returns 0 or errno (the spool is unchanged then).
  int Append(std::string_view record);
  size_t size() const { return records_.size(); }
  // Bytes of record index's text (0 for one forgotten or not held).
  size_t length(size_t index) const {
    return index < records_.size() ? static_cast<size_t>(records_[index].to - records_[index].from) : 0;
  }
  // The text of record index (0 = first). Returns 0 or errno.
  int Read(size_t index, std::string& record) const;
  // Blanks record index in the file, giving its space back where the file system can. Its index
  // stays (Read gives it empty). Returns 0 or errno.
  int Forget(size_t index);

  // Gives the nameless file the name path (in the same file system; no byte is copied, so this
  // works on a full disk) and closes the spool. Returns 0, EEXIST, or errno; the spool is
  // unchanged on failure.
  int KeepAs(const std::filesystem::path& path);
  // Removes the kept file's name (every record was stored) and closes the spool. Returns 0 or
  // errno.
  int RemoveKept();
  // Gives a nameless file's space back (a kept file stays); the spool is empty.
  void Close();

 private:
  struct Extent {
    uint64_t from = 0, to = 0;  // the record's bytes, without its line feed
  };
  int fd_ = -1;
  std::filesystem::path kept_;  // the name of a file opened by OpenKept
  std::vector<Extent> records_;
  uint64_t end_ = 0;  // where the next record goes
};

}  // namespace orvane
