// The client: boots the platform loop on the bundled sample content and runs it headless.
#include <csignal>
#include <cstdlib>
#include <string>

#include "Platform/Base/Console.h"
#include "Platform/Base/MainThread.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
  long frames = -1;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--frames" && i + 1 < argc) frames = std::strtol(argv[++i], nullptr, 10);
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  plat::Console::Info("client: starting");
  for (long f = 0; !g_stop && (frames < 0 || f < frames); ++f) plat::MainThread::Drain();
  plat::Console::Info("client: stopped");
  return 0;
}
