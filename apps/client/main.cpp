// The client: boots the platform loop on the bundled sample content and runs it headless,
// in real time, until --frames N frames have run or SIGINT/SIGTERM arrives.
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "Platform/App/Application.h"
#include "Platform/Base/Console.h"
#include "Platform/Scene/PlayerLoop.h"

namespace {

std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop.store(true); }

struct Options {
  long long frames = 0;  // 0: until stopped
  float fps = 60.0f;
};

Options ReadOptions(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--frames" && hasValue) {
      o.frames = std::stoll(args[++i]);
    } else if (a == "--fps" && hasValue) {
      o.fps = std::stof(args[++i]);
    } else {
      throw std::invalid_argument("unknown option: " + a);
    }
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  try {
    opt = ReadOptions(plat::Application::ParseCommandLine(argc, argv));
  } catch (const std::exception& e) {
    plat::Console::Error(std::string("client: ") + e.what());
    return 2;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  plat::Console::Info("client: content " + plat::Application::streamingAssetsPath());
  const auto ran = plat::PlayerLoop::Run(opt.fps, opt.frames, &g_stop);
  plat::Console::Info("client: stopped after " + std::to_string(ran) + " frames");
  return 0;
}
