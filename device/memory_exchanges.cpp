// The instrument's memory: "dcnt" with the automatic and the ordered uploads, the stored
// references "upld 0 1" / "upld 0 2", and "mclr".
#include <sys/statvfs.h>

#include <algorithm>
#include <cstdint>

#include "foundation/text_io.h"
#include "device/command_handlers.h"
#include "device/reply_shape.h"
#include "spectral/reference_file.h"

namespace orvane::detail {
namespace {

bool IsFixedUpload(std::string_view text) { return text.substr(0, 6) == "upld 0"; }

// What a record of a copy or move takes on disk: its text in the spool while the upload runs,
// then its sample file (about 26 KB with the joined spectrum; rounded up).
constexpr uint64_t kDiskBytesPerRecord = kUploadBytesPerRecord + 32 * 1024;

// Free bytes where the records go; the largest number when the system cannot tell (nothing is
// refused on a guess).
uint64_t FreeDiskBytes(const std::filesystem::path& folder) {
  struct statvfs info {};
  if (::statvfs(folder.c_str(), &info) != 0) return UINT64_MAX;
  return static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
}

// The stored reference becomes the device reference and its file. A well-formed reply with
// fewer than its two blocks (an empty reference slot) changes neither; the sequence goes on.
int TakeOverReference(CommandContext& context, const ExchangeResult& result,
                      std::string_view reply, bool white) {
  DeviceState& state = context.state;
  const ReferenceShape shape = ReferenceUploadShape(result);
  ReferenceHeader header;
  PixelInts nir{}, vis{};
  if (shape == ReferenceShape::Malformed ||
      (shape == ReferenceShape::Whole && DecodeReferenceReply(reply, nir, vis, header) != 0)) {
    return FailureCode(context);
  }
  if (shape == ReferenceShape::Short) return 0;
  (white ? state.nirWhite : state.nirDark) = nir;
  (white ? state.visWhite : state.visDark) = vis;
  const std::filesystem::path path =
      context.programFolder / (white ? kWhiteReferenceFileName : kDarkReferenceFileName);
  const int written = WriteReferenceFile(path, header.dateTime, header.temperature,
                                         header.humidity,
                                         white ? kWhiteReferenceHeader : kDarkReferenceHeader, nir, vis);
  (written == 0 ? context.outcome.written : context.outcome.notWritten).push_back(path);
  return 0;
}

// Keeps each record of a copy or move in the context's spool as it arrives, once it has a
// record's shape and decodes: a garbled record ends the upload at once.
class SpoolingSink final : public RecordSink {
 public:
  explicit SpoolingSink(CommandContext& context)
      : context_(context), decode_(DecodeContextOf(context.state)) {}

  void Restart() override { error_ = context_.uploaded.Restart(context_.programFolder); }

  RecordTaken Take(std::string_view record) override {
    if (!IsRecordSequence(record, 1, kMeasurementBlocks)) return RecordTaken::Malformed;
    decoded_.clear();
    if (DecodeMeasurementReply(record, decode_, decoded_) != 0 || decoded_.size() != 1) {
      return RecordTaken::Malformed;
    }
    if (error_ == 0) error_ = context_.uploaded.Append(record);
    return error_ == 0 ? RecordTaken::Kept : RecordTaken::NotKept;
  }

 private:
  CommandContext& context_;
  DecodeContext decode_;
  std::vector<SampleRecord> decoded_;
  int error_ = 0;
};

// The upload that "dcnt" starts, with its own reply handling. A copy or move goes to the spool
// record by record and tells the progress sink, if any, its bytes against the expected total,
// ending with the total.
int RunUpload(CommandContext& context, const std::string& text) {
  ExchangeResult result;
  const UploadProgress* sink = IsFixedUpload(text) ? nullptr : context.uploadProgress;
  const size_t total = kUploadBytesPerRecord * static_cast<size_t>(std::max(0, context.state.deviceCount));
  std::function<void(size_t)> onBytes;
  if (sink && *sink) {
    onBytes = [sink, total](size_t received) { (*sink)(std::min(received, total), total); };
  }
  SpoolingSink spooling(context);
  int code = RunNestedExchange(context, text, result, onBytes,
                               IsFixedUpload(text) ? nullptr : &spooling);
  if (code != 0) {
    context.uploaded.Close();
    return code;
  }
  if (onBytes) onBytes(total);
  return HandleUpload(context, text, result,
                      TrimReply(text, result.reply, context.state.deviceCount));
}

}  // namespace

int RunNestedCount(CommandContext& context, int32_t& count) {
  ExchangeResult result;
  int code = RunNestedExchange(context, "dcnt", result);
  if (code == 0) count = context.outcome.count = ParseRecordCount(result.reply);
  return code;
}

int HandleCount(CommandContext& context, std::string_view, const ExchangeResult&,
                std::string_view reply) {
  DeviceState& state = context.state;
  state.deviceCount = context.outcome.count = ParseRecordCount(reply);
  const RequestKind kind = context.request.kind;
  if (kind == RequestKind::ReadCount) {
    state.knownCount = state.deviceCount;
    return 0;
  }
  std::string upload;
  if (kind != RequestKind::CopyAll && kind != RequestKind::MoveAll) {
    if (state.deviceCount <= state.knownCount) return 0;
    state.knownCount = state.deviceCount;
    upload = "upld 0 0";
  } else {
    if (state.deviceCount <= 0) {
      context.prompt.Ask(device_text::kNoDeviceData, PromptButtons::Ok);
      return 0;
    }
    upload = FormatC("upld %d %d", state.deviceCount, kind == RequestKind::CopyAll ? 0 : 1);
    // Its reply could never be taken whole: fail before days of streaming into gigabytes.
    if (state.deviceCount > kMostUploadRecords) {
      context.exchanging = upload;
      return FailureCode(context, FailureReason::ReplyTooLong);
    }
    // A move empties the instrument's memory as it sends, and a copy would stream in vain:
    // nothing is asked for that the disk cannot take. The link is fine, so it stays.
    const uint64_t needed = kDiskBytesPerRecord * static_cast<uint64_t>(state.deviceCount);
    if (FreeDiskBytes(context.programFolder) < needed) {
      context.outcome.failure = FailureReason::NoRoomOnDisk;
      context.outcome.failedCommand = upload;
      context.prompt.Ask(FormatC(device_text::kNoRoomForDeviceData,
                                 static_cast<unsigned long long>((needed >> 20) + 1)),
                         PromptButtons::Ok);
      return 0;
    }
  }
  return RunUpload(context, upload);
}

int HandleUpload(CommandContext& context, std::string_view text, const ExchangeResult& result,
                 std::string_view reply) {
  DeviceState& state = context.state;
  state.receivedRecords.clear();
  // The reply's shape was checked; a decoder that still finds a record missing fails the
  // upload, and nothing of it is stored.
  if (text == "upld 0 1" || text == "upld 0 2") {
    int code = TakeOverReference(context, result, reply, text == "upld 0 1");
    if (code != 0) return code;
  } else if (text == "upld 0 0") {
    if (DecodeNewestRecordReply(reply, DecodeContextOf(state), state.receivedRecords) != 0 ||
        state.receivedRecords.size() != 1) {
      state.receivedRecords.clear();
      return FailureCode(context);
    }
  } else if (!IsFixedUpload(text)) {
    // Every record was checked and kept as it came; the reply holds none of them.
    const size_t records = static_cast<size_t>(ExpectedOkCount(text) / kMeasurementBlocks);
    if (!reply.empty() || context.uploaded.size() != records) {
      context.uploaded.Close();
      return FailureCode(context);
    }
    int32_t count = 0;
    int code = RunNestedCount(context, count);
    if (code != 0) {
      context.uploaded.Close();
      return code;
    }
    state.knownCount = count;
  }
  context.recordsFrom = std::string(text);
  return 0;
}

int HandleMemoryClear(CommandContext& context, std::string_view, const ExchangeResult& result,
                      std::string_view reply) {
  if (reply != "OK") {
    // An instrument that stayed silent did not refuse: say that no reply came.
    const bool silent = result.status == ExchangeStatus::TimedOut && result.reply.empty();
    context.outcome.failure = silent ? FailureReason::TimedOut : FailureReason::ErrorReply;
    context.outcome.failedCommand = "mclr";
    context.prompt.Ask(device_text::kClearFailed, PromptButtons::Ok);
    return 0;
  }
  int32_t count = 0;
  int code = RunNestedCount(context, count);
  if (code != 0) return code;
  context.state.knownCount = count;
  context.prompt.Ask(device_text::kCleared, PromptButtons::Ok);
  return 0;
}

}  // namespace orvane::detail
