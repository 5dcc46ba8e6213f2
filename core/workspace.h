// The working set of one program folder: the device link, the spectral set-up (wavelength
// tables, joining indices, band pixels; the device reference in the device state) and the
// sample library. The window (through Session), orvane-cli, the tests and the benchmarks create
// this one object and drive it with typed requests (device/device_request.h) and its library
// operations; they read it through read-only views.
//
// Threads: the worker stores received records itself, on its own thread, under the library's
// lock; every library operation of the owner takes the same lock, so neither thread hands the
// other its records or waits for it to store them. The set-up is changed only on the owner's
// thread while the slot is idle, and replaced whole.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "device/device_link.h"
#include "device/device_request.h"
#include "device/request_plan.h"
#include "device/device_state.h"
#include "device/window_link.h"
#include "foundation/operator_prompt.h"
#include "spectral/sample_record.h"
#include "spectral/spectral_setup.h"
#include "store/export.h"
#include "store/sample_library.h"
#include "store/store_sample.h"

namespace orvane {

// What the workspace tells its owner. Every call comes from the worker's thread and must only
// queue or note.
class WorkspaceHost : public DeviceNotifier {
 public:
  // Bytes of a copy or move received of the expected total.
  virtual void UploadProgressed(size_t received, size_t expected);
  // A request has changed what is shown (all but the count requests).
  virtual void RepaintRequested();
  // A request has ended and the slot is idle again: the owner places the next one or re-arms
  // the 800 ms poll. Comes after the request's CommandDone.
  virtual void SlotIdle();
  // One record of a copy or move stored (or tried), of the total.
  virtual void StoreProgressed(size_t done, size_t total);
  // A received record was stored as folder/fileName; row is its DataBase row, -1 for BackUp.
  virtual void SampleStored(SampleFolder folder, const std::string& fileName, int row,
                            const SampleRecord& sample);
  // A measurement was held as one of several readings (TakeHeldReadings), not stored.
  virtual void ReadingHeld();
  // An attempt to open the link failed with this errno value (the worker tries again).
  virtual void ConnectFailed(int error);
};

class Workspace : private DeviceWindowRequests {
 public:
  // prompt is asked on the worker's thread (GUI: a CrossingPrompt).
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
  const std::atomic<bool>& stopFlag() const { return stop_; }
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
  // The whole connection sequence for a waiting owner; waitIdle is WaitIdle or a wait of its
  // own. Returns 0, or -1 when the link was lost on the way.
  int RunConnectionSequence(const std::function<bool()>& waitIdle);
  // The end of the sequence for an owner that placed its requests one by one, with the
  // calibration its first request read: the wavelength files written and the new set-up in
  // place. Only while the slot is idle; -1 without a calibration.
  int FinishConnectionSequence(const std::optional<WavelengthCalibration>& calibration);

  // --- read-only views -------------------------------------------------------------------
  // Written by the worker while a request runs; read while the slot is idle.
  const DeviceState& device() const { return device_; }
  // The spectral set-up: read at start, replaced whole after every connection sequence. Keep
  // the pointer for as long as one computation or view uses it.
  std::shared_ptr<const SpectralSetup> spectral() const { return spectral_.get(); }
  // The library as a whole, for owners that read it while no request runs (orvane-cli, tests,
  // benchmarks); a window reads it through the calls below.
  const SampleLibrary& library() const { return library_; }

  // --- the sample library (any thread; each call takes the library's lock) ---------------
  size_t sampleCount() const;
  size_t backUpCount() const;
  SampleLabel LabelOf(size_t row);
  // The DataBase row that holds fileName now (looked for from the end); -1 when none does.
  int RowOf(const std::string& fileName) const;
  // The DataBase samples of the file names, in their order (null for a name no row has); one
  // pass over the list.
  std::vector<std::shared_ptr<const SampleRecord>> SamplesOfFiles(const std::vector<std::string>& fileNames);
  // The record of a DataBase row; nullptr for no such row.
  std::shared_ptr<const SampleRecord> SampleOf(size_t row);
  bool IsChecked(size_t row) const;
  // The DataBase file of a row ("" for no such row), and of every checked row.
  std::string FileNameOf(size_t row) const;
  std::vector<std::string> CheckedFileNames() const;
  std::unordered_set<std::string> FileNames() const;
  void SetChecked(size_t row, bool checked);
  void ToggleAllChecked();
  bool AnyChecked() const;
  std::vector<std::shared_ptr<const SampleRecord>> CheckedSamples();
  RenameOutcome RenameSample(int row, const std::string& editedText, OperatorPrompt& prompt);
  int DeleteCheckedSamples(OperatorPrompt& prompt);
  // Offers the sample files a killed run left out of DataBase's index (one question); returns
  // how many were added at the end.
  size_t OfferUnlistedSamples(OperatorPrompt& prompt);
  // Offers the records of a copy or move that an earlier run could not store (kept in files of
  // the program folder; one question); returns how many were stored into BackUp. Reads the
  // spectral set-up: after LoadSpectralSetup.
  size_t OfferKeptRecords(OperatorPrompt& prompt);
  ExportWritten ExportSamples(const ExportContext& context, ExportUi& ui, OperatorPrompt& prompt);

  // --- averaged readings -----------------------------------------------------------------
  // While set, the next measurement the worker receives for DataBase is held, completed with
  // the set-up, as a reading (the host hears ReadingHeld) instead of being stored; holding one
  // clears it. Set only while the slot is idle, before placing the measurement.
  void HoldNextReading(bool hold) { holdReading_.store(hold, std::memory_order_release); }
  std::vector<SampleRecord> TakeHeldReadings();
  // The mean of several readings stored into DataBase as it is (its values are kept; only the
  // time is now's).
  StoredSample StoreAveraged(SampleRecord mean);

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
  // Recursive: a rename or delete may ask the operator, whose message box repaints the list.
  mutable std::recursive_mutex libraryMutex_;
  SampleLibrary library_;
  std::unique_ptr<DeviceLink> link_;
  std::atomic<bool> holdReading_{false};
  std::mutex heldMutex_;
  std::vector<SampleRecord> held_;
};

}  // namespace orvane
