#pragma once
// Shared by the scene runtime tests: a fresh runtime per test, captured console lines, and a
// component that records every callback it receives. Test files take it all with
// `using namespace scenetest;`.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Base/Console.h"
#include "Platform/Scene/Engine.h"
#include "Support/ConsoleCapture.h"

namespace scenetest {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Log = std::vector<std::string>;

// "<what>@<frame>": an entry stamped with the frame it was made in.
inline std::string AtFrame(std::string_view what) {
  return std::string(what) + "@" + std::to_string(plat::Time::frameCount());
}

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::Console::SetEcho(false);  // also while the runtime resets, before the capture starts
    plat::PlayerLoop::Reset();
    console_.emplace();
  }
  void TearDown() override {
    EXPECT_EQ(plat::PlayerLoop::Verify(), "");
    console_.reset();
    plat::PlayerLoop::Reset();
    plat::Console::SetEcho(true);
  }
  static void Step(int frames = 1, float dt = 0.1f) {
    for (int i = 0; i < frames; ++i) {
      plat::PlayerLoop::Step(dt);
      EXPECT_EQ(plat::PlayerLoop::Verify(), "") << "after frame " << plat::Time::frameCount();
    }
  }
  // Console lines of that type containing `part`.
  int Logged(plat::LogType type, std::string_view part) { return console_->Count(type, part); }

 private:
  std::optional<testsupport::ConsoleCapture> console_;
};

// Appends "<tag>.<Callback>" for every callback; `onEvent` may act on them (throw, destroy...).
class Recorder : public plat::Behaviour {
  PLAT_COMPONENT(Recorder, plat::Behaviour, "Tests.Recorder")

 public:
  explicit Recorder(Log* l = nullptr, std::string t = {}) : log(l), tag(std::move(t)) {}
  Log* log = nullptr;
  std::string tag;
  std::function<void(Recorder&, const std::string&)> onEvent;

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnGUI() override { Note("OnGUI"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationQuit() override { Note("Quit"); }
  void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }
  void OnApplicationFocus(bool f) override { Note(f ? "Focus" : "Blur"); }
  void OnBecameVisible() override { Note("Visible"); }
  void OnBecameInvisible() override { Note("Invisible"); }
  bool OnMessage(std::string_view m) override {
    Note("msg:" + std::string(m));
    return true;
  }

 private:
  void Note(const std::string& ev) {
    if (log) log->push_back(tag + "." + ev);
    if (onEvent) onEvent(*this, ev);
  }
};

inline Recorder* AddRecorder(plat::GameObject* g, Log& log, std::string tag) {
  return g->AddComponent<Recorder>(&log, std::move(tag));
}

// Only the events matching a suffix, e.g. Only(log, "Update").
inline Log Only(const Log& log, std::string_view ev) {
  Log out;
  for (auto& e : log)
    if (e.size() >= ev.size() && e.compare(e.size() - ev.size(), ev.size(), ev) == 0 &&
        (e.size() == ev.size() || e[e.size() - ev.size() - 1] == '.'))
      out.push_back(e);
  return out;
}

}  // namespace scenetest
