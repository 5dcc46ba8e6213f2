/*
 * Turns an error number into one line for the operator. Codes with a wording of their own get
 * fixed text, and any other value falls through to the system's text with the number added for
 * support.
 */
#include "store/write_failure.h"

#include <cerrno>
#include <cstring>

#include "foundation/text_io.h"
#include "store/sample_file.h"

namespace orvane {

std::string WriteFailureReason(int error) {
  const char* why = nullptr;
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      why = "ディスクの空き容量が足りません。";
      break;
    case EROFS:
      why = "読み取り専用の場所には書き込めません。";
      break;
    case EACCES:
    case EPERM:
      why = "書き込みが許可されていません。";
      break;
    case kErrorNotCp932:
      why = "ファイルに保存できない文字が含まれています。";
      break;
    default:
      return FormatC("理由: %s (%d)", std::strerror(error), error);
  }
  return std::string("理由: ") + why;
}

}  // namespace orvane
