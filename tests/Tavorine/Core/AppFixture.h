/*
 * Sets up process-wide state before each test and takes it down afterwards, so tests sharing a
 * process start alike. A test advances the application by polling a condition, through frames or
 * through the main-thread queue, and then checks the console lines captured meanwhile.
 */
#pragma once
#include "Support/DrainUntil.h"
// A fresh headless application for framework tests: content, data and cache folders in a
// temporary directory, preferences in memory, the scene runtime reset, the console captured.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/App/Application.h"
#include "Platform/Base/Console.h"
#include "Platform/Base/MainThread.h"
#include "Platform/Prefs/MemoryPreferenceStore.h"
#include "Platform/Prefs/PlayerPrefs.h"
#include "Platform/Scene/PlayerLoop.h"
#include "Platform/Scene/Time.h"
#include "Support/ConsoleCapture.h"
#include "Support/TempDir.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Plugin/PluginManager.h"

namespace coretest {

using ConsoleLine = testsupport::ConsoleCapture::Line;

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console_.emplace();
    plat::AppSettings s;
    s.contentPath = (dir / "content").string();
    s.persistentDataPath = (dir / "data").string();
    s.cachePath = (dir / "cache").string();
    s.version = "1.2.3";
    plat::Application::Configure(s);
    plat::PlayerPrefs::SetStore(std::make_shared<plat::MemoryPreferenceStore>());
    plat::PlayerLoop::Reset();
    plat::MainThread::Bind();
    filter_ = plat::Console::Filter();
    // Runs last, so a manager left from before shuts down with the new settings and store already
    // in place.
    DropFramework();
  }
  // The framework is dropped while its store and settings still exist; the console capture ends
  // last, so lines logged during shutdown still reach it.
  void TearDown() override {
    if (!plat::PlayerLoop::hasQuit()) {
      plat::PlayerLoop::Quit();
      plat::PlayerLoop::Step(0.0f);
    }
    plat::PlayerLoop::Reset();
    DropFramework();
    plat::PlayerPrefs::SetStore(nullptr);
    plat::Application::Reset();
    plat::Console::SetFilter(filter_);
    console_.reset();
  }
  static void DropFramework() {
    if (auto m = Tavorine::PluginManager::Current()) {
      // An exception from Shut is swallowed so that ClearCore and the rest of TearDown still run.
      try {
        m->Shut();
      } catch (...) {
      }
    }
    Tavorine::CoreUtils::ClearCore();
  }

  // Drains the main-thread queue (web completions) until `done` or the shared time limit.
  template <class F>
  static bool DrainUntil(F done) {
    return testsupport::DrainUntil(done);
  }
  // Frames until `done` or about two seconds pass.
  template <class F>
  static bool StepUntil(F done) {
    // At most 400 frames of 0.02 s: 8 s of game time, but about 2 s of real sleeping. The
    // condition can run twice per frame, so it must bear repeated calls.
    for (int i = 0; i < 400 && !done(); ++i) {
      plat::PlayerLoop::Step(0.02f);
      if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }

  std::vector<ConsoleLine> Lines() { return console_->Lines(); }
  void ClearLines() { console_->Clear(); }
  bool Logged(std::string_view part, plat::LogType type) { return console_->Has(type, part); }
  bool LoggedText(std::string_view part) { return console_->Has(part); }

  testsupport::TempDir dir;

 private:
  // Engaged only between SetUp and TearDown; the line helpers dereference it unchecked.
  std::optional<testsupport::ConsoleCapture> console_;
  plat::LogType filter_ = plat::LogType::Exception;
};

}  // namespace coretest
