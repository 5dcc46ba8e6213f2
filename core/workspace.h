// The working set of one program folder: the device link, the spectral set-up (wavelength
// tables, joining indices, band pixels; the device reference in the device state; the custom
// reference and the comparison sample) and the sample library. The window, orvane-cli, the tests
// and the benchmarks create this one object and drive it with typed requests
// (device/device_request.h); views observe it through its host.
//
// Threads: the owner (the window's thread, or the caller's) uses the library and the set-up;
// the worker stores received records through the host's RunOnOwner, so the library is never
// used by two threads at once.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/device_link.h"
#include "device/device_request.h"
#include "device/request_plan.h"
#include "device/device_state.h"
#include "device/window_link.h"
#include "foundation/operator_prompt.h"
#include "spectral/reference_file.h"
#include "spectral/sample_record.h"
#include "spectral/spectral_setup.h"
#include "store/compare_sample.h"
#include "store/sample_folders.h"
#include "store/store_sample.h"

namespace orvane {

// What the workspace tells its owner, and how the worker's store requests reach the owner's
// thread. Post (DeviceNotifier: the worker's notifications), RunOnOwner, UploadProgressed and
// RepaintRequested are called on the worker's thread and must only queue or note; the others
// run on the owner's thread.
class WorkspaceHost : public DeviceNotifier {
 public:
  // Worker thread: runs task where the library may be used and returns when it has run.
  // touchesSamples: it changes the library. Default: at once, on the calling thread (the owner
  // waits for the worker meanwhile).
  virtual void RunOnOwner(const std::function<void()>& task, bool touchesSamples);
  // Worker thread: bytes of a copy or move received of the expected total; only notes them.
  virtual void UploadProgressed(size_t received, size_t expected);
  // A request has changed what is shown (all but the count requests).
  virtual void RepaintRequested();
  // A request has ended: the 800 ms poll starts again.
  virtual void PollRearmed();
  // One record of a copy or move stored, of the total.
  virtual void StoreProgressed(size_t done, size_t total);
  // A received record was stored as folder/fileName.
  virtual void SampleStored(SampleFolder folder, const std::string& fileName,
                            const SampleRecord& sample);
};

class Workspace : private DeviceWindowRequests {
 public:
  // prompt is asked on the worker's thread (GUI: one that reaches the window's thread).
  Workspace(std::filesystem::path programFolder, WorkspaceHost& host, OperatorPrompt& prompt);
  ~Workspace() override;  // stops the worker
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  const std::filesystem::path& programFolder() const { return programFolder_; }

  // --- loading ---------------------------------------------------------------------------
  // Creates the folder and reads the names of both sample folders (no sample file).
  void LoadLibrary();
  // Reads the wavelength files once: tables, joining indices, band pixels and band tables.
  void LoadSpectralSetup();

  // --- the device link -------------------------------------------------------------------
  // Starts the worker, at start and after every lost link.
  void Connect(const LinkTarget& target);
  // Asks the worker to stop (it ends within 100 ms).
  void RequestStop() { stop_.store(true, std::memory_order_release); }
  bool stopRequested() const { return stop_.load(std::memory_order_acquire); }
  // Stops the worker and waits for it.
  void Disconnect();
  bool running() const { return link_->running(); }
  bool busy() const { return link_->busy(); }
  // Places a request; false when the slot was busy (nothing placed).
  bool Submit(const DeviceRequest& request);
  DeviceRequest placedRequest() const { return link_->placedRequest(); }
  DeviceResult lastResult() const { return link_->lastResult(); }
  // For owners that need not serve the worker meanwhile (orvane-cli, tests, benchmarks):
  // places the request once the slot is idle and waits for its result. A lost link gives the
  // result the worker ended with.
  DeviceResult Run(const DeviceRequest& request);
  bool WaitIdle(std::chrono::milliseconds timeout = std::chrono::hours(24)) {
    return link_->WaitIdle(timeout);
  }
  // The connection sequence once Connected was posted; then the spectral set-up follows the
  // wavelength files it wrote. waitIdle must serve the worker's requests (GUI) or be
  // WaitIdle. Returns 0, or -1 when the link was lost on the way.
  int RunConnectionSequence(const std::function<bool()>& waitIdle);

  // --- what the workspace holds ----------------------------------------------------------
  // Written by the worker while a request runs; read while the slot is idle.
  DeviceState& device() { return device_; }
  const DeviceState& device() const { return device_; }
  // The spectral set-up: read at start, replaced whole after every connection sequence. Keep
  // the pointer for as long as one computation or view uses it.
  std::shared_ptr<const SpectralSetup> spectral() const { return spectral_.get(); }
  SampleLists& library() { return library_; }
  const SampleLists& library() const { return library_; }
  // The sample last stored or shown.
  SampleRecord& currentSample() { return currentSample_; }
  CustomReference& customReference() { return customReference_; }
  CompareSampleState& compare() { return compare_; }

  // Stores received records into the folder on the owner's thread; the BackUp ones report
  // their progress, DataBase ones that could not be written are named to the operator.
  StoreReport StoreRecords(const std::vector<SampleRecord>& records, SampleFolder folder,
                           StoreBatch batch = {});

 private:
  StoreReport StoreReceivedRecords(const std::vector<SampleRecord>& records,
                                   SampleFolder folder, StoreBatch batch) override;
  void Invalidate() override;
  void ArmPollTimer() override;

  std::filesystem::path programFolder_;
  WorkspaceHost& host_;
  OperatorPrompt& prompt_;
  std::atomic<bool> stop_{false};
  DeviceState device_;
  SharedSpectralSetup spectral_;
  SampleLists library_;
  SampleRecord currentSample_;
  CustomReference customReference_;
  CompareSampleState compare_;
  std::unique_ptr<DeviceLink> link_;
};

}  // namespace orvane
