/*
 * Turns a failure reason into the short phrase a message can carry. The phrases are string
 * literals, so the returned view stays valid for the life of the program.
 */
#include "device/device_request.h"

namespace orvane {

std::string_view FailureReasonText(FailureReason reason) {
  switch (reason) {
    case FailureReason::None: return "no failure";
    case FailureReason::TimedOut: return "no reply in time";
    case FailureReason::ConnectionClosed: return "connection closed";
    case FailureReason::ErrorReply: return "the instrument refused the command";
    case FailureReason::ReplyTooLong: return "reply too long";
    case FailureReason::ShortReply: return "reply cut short";
    case FailureReason::MalformedReply: return "reply not of the expected form";
    case FailureReason::ReplyOutOfStep: return "unexpected bytes after the reply";
    case FailureReason::SendFailed: return "the command could not be sent";
    case FailureReason::ReadFailed: return "read error on the link";
    case FailureReason::FileNotWritten: return "file not written";
    case FailureReason::UploadNotKept: return "records not kept on disk while they came";
    case FailureReason::NoRoomOnDisk: return "not enough free disk space for the records";
    case FailureReason::Stopped: return "stopped";
  }
  // Reached only by a value outside the enumerators, such as a cast integer. The switch has no
  // default case, so compilers can warn when a new reason lacks its phrase.
  return "unknown";
}

}  // namespace orvane
