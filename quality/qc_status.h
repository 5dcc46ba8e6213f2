// The typed outcome of every quality-control database operation.
#pragma once

#include <string>

namespace orvane {

enum class QcErrorKind {
  None,
  DiskFull,      // no room on the disk (or the database reached its size limit)
  ReadOnly,      // the folder, file or file system cannot be written
  Busy,          // another program holds the database locked past the wait
  Corrupt,       // not a database of this program, or damaged
  NewerVersion,  // written by a later version of the program
  NotFound,      // no standard of that name
  Exists,        // a standard of that name exists already
  Invalid,       // a record that breaks the rules (StandardProblem)
  Failed,        // anything else the database reported
};

struct QcStatus {
  QcErrorKind kind = QcErrorKind::None;
  std::string message;  // in the operator's words, with the database's own text

  bool ok() const { return kind == QcErrorKind::None; }
  static QcStatus Ok() { return {}; }
};

}  // namespace orvane
