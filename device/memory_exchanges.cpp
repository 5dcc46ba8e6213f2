// The instrument's memory: the record count with what each request does with it (take it as
// known, take over a newer record, upload the whole memory), the stored references, the newest
// record, and the memory clear.
#include <sys/statvfs.h>

#include <algorithm>
#include <cstdint>

#include "foundation/text_io.h"
#include "device/command_handlers.h"
#include "device/kept_records.h"
#include "device/command_table.h"
#include "device/reply_shape.h"
#include "device/request_plan.h"
#include "spectral/reference_file.h"

namespace orvane::detail {
namespace {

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

struct StoredReference {
  PixelInts DeviceReference::*nir;
  PixelInts DeviceReference::*vis;
  std::string_view fileName;
  std::string_view header;
};
constexpr StoredReference kStoredWhite{&DeviceReference::nirWhite, &DeviceReference::visWhite,
                                       kWhiteReferenceFileName, kWhiteReferenceHeader};
constexpr StoredReference kStoredDark{&DeviceReference::nirDark, &DeviceReference::visDark,
                                      kDarkReferenceFileName, kDarkReferenceHeader};

// The stored reference becomes the device reference and its file. A well-formed reply with
// fewer than its two blocks (an empty reference slot) changes neither; the sequence goes on.
LinkStatus TakeOverReference(CommandContext& context, const ExchangeResult& result,
                             std::string_view reply, const StoredReference& kind) {
  const ReferenceShape shape = ReferenceUploadShape(result);
  ReferenceHeader header;
  PixelInts nir{}, vis{};
  if (shape == ReferenceShape::Malformed ||
      (shape == ReferenceShape::Whole && DecodeReferenceReply(reply, nir, vis, header) != 0)) {
    return FailLink(context);
  }
  if (shape == ReferenceShape::Short) return LinkStatus::Kept;
  context.state.reference.*kind.nir = nir;
  context.state.reference.*kind.vis = vis;
  const std::filesystem::path path = context.programFolder / kind.fileName;
  const int written = WriteReferenceFile(path, header.dateTime, header.temperature,
                                         header.humidity, kind.header, nir, vis);
  (written == 0 ? context.outcome.written : context.outcome.notWritten).push_back(path);
  return LinkStatus::Kept;
}

// Keeps each record of a copy or move in the context's spool as it arrives, once it has a
// record's shape and decodes: a garbled record ends the upload at once. A move's spool is a kept
// file from the start: the instrument may erase what it has sent.
class SpoolingSink final : public RecordSink {
 public:
  explicit SpoolingSink(CommandContext& context) : context_(context), decode_(context.decode()) {}

  void Restart() override {
    error_ = context_.request.kind == RequestKind::MoveAll
                 ? StartKeptSpool(context_.uploaded, context_.programFolder)
                 : context_.uploaded.Restart(context_.programFolder);
  }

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

// The upload of a copy or move: to the spool record by record, telling the progress sink, if
// any, its bytes against the expected total, ending with the total.
LinkStatus RunMemoryUpload(CommandContext& context, const std::string& text) {
  ExchangeResult result;
  const UploadProgress* sink = context.uploadProgress;
  const size_t total = kUploadBytesPerRecord * static_cast<size_t>(std::max(0, context.state.deviceCount));
  std::function<void(size_t)> onBytes;
  if (sink && *sink) {
    onBytes = [sink, total](size_t received) { (*sink)(std::min(received, total), total); };
  }
  SpoolingSink spooling(context);
  if (RunNestedExchange(context, text, result, onBytes, &spooling) != LinkStatus::Kept) {
    return LinkStatus::Ended;
  }
  if (onBytes) onBytes(total);
  return HandleReply(context, text, result);
}

// The count the request's first command read becomes the instrument's.
int32_t TakeDeviceCount(CommandContext& context) {
  return context.state.deviceCount = context.outcome.count.value_or(0);
}

}  // namespace

LinkStatus HandleCount(CommandContext& context, const ExchangeResult&, std::string_view reply) {
  context.outcome.count = ParseRecordCount(reply);
  return LinkStatus::Kept;
}

LinkStatus TakeCountAsKnown(CommandContext& context) {
  context.state.knownCount = TakeDeviceCount(context);
  return LinkStatus::Kept;
}

LinkStatus TakeOverNewerRecord(CommandContext& context) {
  DeviceState& state = context.state;
  if (TakeDeviceCount(context) <= state.knownCount) return LinkStatus::Kept;
  state.knownCount = state.deviceCount;
  return RunNestedCommand(context, command::kNewestRecord);
}

LinkStatus UploadWholeMemory(CommandContext& context) {
  const int32_t count = TakeDeviceCount(context);
  if (count <= 0) {
    context.prompt.Ask(device_text::kNoDeviceData, PromptButtons::Ok);
    return LinkStatus::Kept;
  }
  const std::string upload =
      MemoryUploadCommand(count, PlanFor(context.request.kind).removesRecords);
  // Its reply could never be taken whole: fail before days of streaming into gigabytes.
  if (count > kMostUploadRecords) {
    context.exchanging = upload;
    return FailLink(context, FailureReason::ReplyTooLong);
  }
  // A move empties the instrument's memory as it sends, and a copy would stream in vain:
  // nothing is asked for that the disk cannot take. The link is fine, so it stays.
  const uint64_t needed = kDiskBytesPerRecord * static_cast<uint64_t>(count);
  if (FreeDiskBytes(context.programFolder) < needed) {
    context.outcome.failure = FailureReason::NoRoomOnDisk;
    context.outcome.failedCommand = upload;
    context.prompt.Ask(FormatC(device_text::kNoRoomForDeviceData,
                               static_cast<unsigned long long>((needed >> 20) + 1)),
                       PromptButtons::Ok);
    return LinkStatus::Kept;
  }
  // The count after the upload becomes the known one; the records wait to be stored. An upload
  // that fails leaves its spool to the request's end (ExecuteRequest): stopped by the program's
  // end, the records kept so far are stored; a move's stay kept otherwise.
  if (RunMemoryUpload(context, upload) != LinkStatus::Kept ||
      RunNestedCommand(context, command::kCount) != LinkStatus::Kept) {
    return LinkStatus::Ended;
  }
  context.state.knownCount = context.outcome.count.value_or(0);
  context.recordsReceived = true;
  return LinkStatus::Kept;
}

LinkStatus HandleStoredWhite(CommandContext& context, const ExchangeResult& result,
                             std::string_view reply) {
  return TakeOverReference(context, result, reply, kStoredWhite);
}

LinkStatus HandleStoredDark(CommandContext& context, const ExchangeResult& result,
                            std::string_view reply) {
  return TakeOverReference(context, result, reply, kStoredDark);
}

LinkStatus HandleNewestRecord(CommandContext& context, const ExchangeResult&,
                              std::string_view reply) {
  // The reply's shape was checked; a decoder that still finds the record missing fails the
  // upload, and nothing of it is stored.
  return TakeOneRecord(context, reply, DecodeNewestRecordReply);
}

LinkStatus HandleMemoryUpload(CommandContext& context, const ExchangeResult&,
                              std::string_view reply) {
  // Every record was checked and kept as it came (the shape check held their number to the
  // instrument's count); the reply holds none of them.
  const bool whole =
      reply.empty() &&
      context.uploaded.size() == static_cast<size_t>(std::max(0, context.state.deviceCount));
  return whole ? LinkStatus::Kept : FailLink(context);
}

LinkStatus HandleMemoryClear(CommandContext& context, const ExchangeResult& result,
                             std::string_view reply) {
  if (reply != "OK") {
    // An instrument that stayed silent did not refuse: say that no reply came.
    const bool silent = result.status == ExchangeStatus::TimedOut && result.reply.empty();
    context.outcome.failure = silent ? FailureReason::TimedOut : FailureReason::ErrorReply;
    context.outcome.failedCommand = context.exchanging;
    context.prompt.Ask(device_text::kClearFailed, PromptButtons::Ok);
  }
  return LinkStatus::Kept;
}

LinkStatus CountAfterClear(CommandContext& context) {
  if (!context.outcome.ok()) return LinkStatus::Kept;  // refused: nothing to count
  if (RunNestedCommand(context, command::kCount) != LinkStatus::Kept) return LinkStatus::Ended;
  context.state.knownCount = context.outcome.count.value_or(0);
  context.prompt.Ask(device_text::kCleared, PromptButtons::Ok);
  return LinkStatus::Kept;
}

}  // namespace orvane::detail
