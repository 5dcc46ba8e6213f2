// The command engine: one command text, its exchange over the active transport and the handling
// of its reply by the command table; a request, run by its plan; the storing of what it brought.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/operator_prompt.h"
#include "device/device_request.h"
#include "device/device_state.h"
#include "device/exchange.h"
#include "device/record_spool.h"
#include "device/upload_progress.h"
#include "device/window_link.h"
#include "spectral/spectral_setup.h"

namespace orvane {

// Everything a command needs while it runs on the worker thread.
struct CommandContext {
  DeviceTransport& transport;
  DeviceState& state;
  const std::atomic<bool>& stop;
  OperatorPrompt& prompt;
  std::filesystem::path programFolder;  // white.csv and dark.csv live here
  const UploadProgress* uploadProgress = nullptr;  // hears copies and moves of the memory
  // The set-up records are decoded with, taken whole when a request starts.
  std::shared_ptr<const SpectralSetup> setup = std::make_shared<const SpectralSetup>();
  DeviceRequest request{};    // what the running command was placed for
  DeviceResult outcome{};     // what it did, filled while it runs
  std::string exchanging{};   // the command line of the exchange under way
  ExchangeTiming timing{};    // the instrument's waits unless a test peer shortens them
  // What the request's replies brought, until it is stored: the decoded record of a
  // measurement or of the newest-record upload, or the records of a copy or move.
  std::vector<SampleRecord> received{};
  RecordSpool uploaded{};
  bool recordsReceived = false;  // the records the plan expects came whole
  std::string collected{};  // text the replies gather for a later step: calibration bytes, the
                            // clock's time

  DecodeContext decode() const { return {*setup, state.reference}; }
};

// Operator texts of the exchanges.
namespace device_text {
constexpr const char* kDarkMeasured = "Darkを測定しました。";
constexpr const char* kDarkMeasuredSavedAs = "Darkを測定・別名保存しました。";
constexpr const char* kWhiteMeasured = "リファレンスを測定しました。";
constexpr const char* kWhiteMeasuredSavedAs = "リファレンスを測定・別名保存しました。";
// Shown instead of the two texts above when the reference file could not be written; the
// file's path follows.
constexpr const char* kDarkNotSaved = "Darkを測定しましたが、ファイルに保存できませんでした：\n";
constexpr const char* kWhiteNotSaved = "リファレンスを測定しましたが、ファイルに保存できませんでした：\n";
constexpr const char* kNoDeviceData = "本体メモリに測定データがありません";
// A copy or move not asked for: the disk lacks room for its records (about %llu MB needed).
constexpr const char* kNoRoomForDeviceData =
    "ディスクの空き容量が足りないため、本体データを取り込みませんでした。本体のメモリはそのままです。\n必要な空き容量：約%llu MB";
constexpr const char* kClearFailed = "本体のメモリのクリアに失敗しました";
constexpr const char* kCleared = "本体のメモリをクリアしました";
constexpr const char* kCopyDone = "本体データのコピーが完了しました";
constexpr const char* kMoveDone = "本体データの移動が完了しました";
// Shown instead of kCopyDone / kMoveDone when some records could not be stored; the names
// of the files follow, one per line.
constexpr const char* kStoreFailed = "本体データの一部を保存できませんでした\n保存できなかったファイル：";
// A move that failed part way; what became of the records received follows.
constexpr const char* kMoveCutShort = "本体データの移動が途中で終わりました。";
constexpr const char* kSetClockQuestion = "本体の内蔵時計をセットしますか？\n現在の内蔵時計の時刻：";
constexpr const char* kClockSet = "時刻の設定に成功しました";
constexpr const char* kClockSetFailed = "時刻の設定に失敗しました\n再設定してください";
}  // namespace device_text

// Runs one command line and handles its reply by the command table, for context.request.
// Ended when the exchange (a stop during it included) or a check of its reply failed;
// context.outcome says why.
LinkStatus RunDeviceCommand(CommandContext& context, std::string_view text);

// The steps of context.request by its plan: the first command, then the plan's step. Nothing
// received is stored yet.
LinkStatus RunRequestSteps(CommandContext& context);

// A request as the worker runs it: its steps (RunRequestSteps), then the records its plan
// brings stored into their folder (a copy or move with its completion message), then the
// repaint request when the plan asks for one.
DeviceResult ExecuteRequest(CommandContext& context, DeviceWindowRequests& window,
                            const DeviceRequest& request);

// The text with every "OK" removed (calibration bytes).
std::string RemoveOkMarkers(std::string_view text);

}  // namespace orvane
