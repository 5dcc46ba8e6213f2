// The records of a copy or move of the instrument's memory, kept on disk while they arrive, so
// that an upload of any count holds one record in memory. A copy's file has no name (it lives
// only while the spool holds it open: the instrument still holds the records, so a killed run
// leaves nothing behind). A move's file has a name from the start (RestartKept), because the
// instrument may have erased what it sent: a killed run leaves the records kept. Records that
// could not be stored are kept too: a nameless file gets a name (KeepAs). A later run opens a kept
// file (OpenKept) to store its records, forgetting each one stored.
//
// The file is the records' texts, each followed by a line feed (a record's text holds none); a
// forgotten record's bytes are zeros. A spool holding a named file holds its lock (flock), so
// that no other spool of this or another run opens it meanwhile; a killed run's lock goes with it.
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
  // Empties the spool, its file the new file path; the spool's own file when it holds path
  // already (a retried upload). Returns 0, EEXIST (another file has the name), or errno.
  int RestartKept(const std::filesystem::path& path);
  // Opens a kept file: its records are those not forgotten. Returns 0, EWOULDBLOCK (another
  // spool holds it: a move under way), or errno.
  int OpenKept(const std::filesystem::path& path);
  // The named file the spool holds (empty for a nameless one or none).
  const std::filesystem::path& keptFile() const { return kept_; }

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
  // unchanged on failure. EINVAL for a spool whose file has a name already.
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
  int OpenLocked(const std::filesystem::path& path, int flags);

  std::filesystem::path kept_;  // the name of the file, once it has one
  std::vector<Extent> records_;
  uint64_t end_ = 0;  // where the next record goes
};

}  // namespace orvane
