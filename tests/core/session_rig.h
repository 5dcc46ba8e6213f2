// A Session driven on the test's thread against orvane-sim over TCP: the owner queue is drained
// while the test waits, the view notes what it heard, timers are noted but not run.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "core/session.h"
#include "tests/common/scripted_prompt.h"
#include "tests/common/sim_process.h"
#include "tests/common/temp_folder.h"

namespace orvane::testing {

class TestQueue : public OwnerQueue {
 public:
  void Post(std::function<void()> task) override {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    ready_.notify_one();
  }
  // Runs posted tasks until done() holds or the hang guard expires.
  bool RunUntil(const std::function<bool()>& done, int guardMs = kReadyGuardMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(guardMs);
    while (!done()) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        if (!ready_.wait_until(lock, deadline, [this] { return !tasks_.empty(); })) return done();
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
};

class NotingView : public SessionView {
 public:
  void SampleStored(int row) override { stored.push_back(row); }
  void LinkSettled(bool connected) override { settled = connected; }
  void ArmTimer(SessionTimer, std::chrono::milliseconds) override {}
  void StopTimer(SessionTimer) override {}

  std::vector<int> stored;
  bool settled = false;
};

// The simulator, a program folder and a session connected to it (programFolder kept between
// sessions: Restart makes a new one over the same folder).
class SessionRig : public ::testing::Test {
 protected:
  void SetUp() override {
    StartSim();
    Start();
  }
  // A fresh simulator: the same readings again, in the same order.
  void StartSim() {
    sim_.reset();
    sim_ = std::make_unique<SimProcess>(simFolder_.path(), std::vector<std::string>{"--seed", "7"});
    ASSERT_TRUE(sim_->ready()) << sim_->failure();
  }
  void TearDown() override { Stop(); }

  void Start() { Start(folder_.path()); }
  void Start(const std::filesystem::path& folder) {
    session_ = std::make_unique<Session>(folder, folder, queue_, prompt_, view_);
    session_->LoadSpectralSetup();
    session_->LoadLibraryAndDisplay();
    LinkTarget target;
    target.connectionType = 1;
    target.address = "127.0.0.1";
    target.port = sim_->port();
    view_.settled = false;
    session_->Connect(target);
    ASSERT_TRUE(queue_.RunUntil([this] { return view_.settled; })) << "no connection to orvane-sim";
  }
  void Stop() {
    // The session stops its worker and waits for it as it goes.
    session_.reset();
  }
  void Restart() {
    Stop();
    Start();
  }
  // Places a measurement and waits until its sample is stored and the slot idle again.
  void Measure() {
    const size_t before = view_.stored.size();
    session_->Place({RequestKind::Measure});
    ASSERT_TRUE(queue_.RunUntil([&] { return view_.stored.size() > before && !session_->busy(); }))
        << "no sample stored";
  }

  TempFolder simFolder_, folder_;
  std::unique_ptr<SimProcess> sim_;
  TestQueue queue_;
  ScriptedPrompt prompt_;
  NotingView view_;
  std::unique_ptr<Session> session_;
};

}  // namespace orvane::testing
