// links: tav_cli
// The time from process start to the game-rules module's "Initialize": the client on the sample
// content booting through the first screen, packaged (no server) and after an update (the
// development server's version 2 already downloaded; the version and catalog checks still ask
// the server), against a bare process that reads the same files and loads the same Lua image.
// Wall time of whole processes, so not PairRatio's thread CPU time; the same warm-up,
// alternating order and medians.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Child {
  pid_t pid = -1;
  int out = -1;
};

Child Spawn(const std::vector<std::string>& args) {
  int pipefd[2];
  if (pipe2(pipefd, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
  posix_spawn_file_actions_adddup2(&fa, pipefd[1], 2);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  Child c;
  if (posix_spawn(&c.pid, argv[0], &fa, nullptr, argv.data(), environ) != 0)
    throw std::runtime_error("cannot start " + args[0]);
  posix_spawn_file_actions_destroy(&fa);
  close(pipefd[1]);
  c.out = pipefd[0];
  return c;
}

void End(Child& c) {
  kill(c.pid, SIGKILL);
  int st;
  waitpid(c.pid, &st, 0);
  close(c.out);
}

// Seconds from spawn until a line holds `marker`.
double TimeToMarker(const std::vector<std::string>& args, const std::string& marker) {
  const auto t0 = Clock::now();
  Child c = Spawn(args);
  std::string seen;
  char buf[65536];
  while (seen.find(marker) == std::string::npos) {
    pollfd p{c.out, POLLIN, 0};
    if (poll(&p, 1, 20000) <= 0) {
      End(c);
      throw std::runtime_error(args[0] + " never printed \"" + marker + "\": " + seen.substr(seen.size() > 2000 ? seen.size() - 2000 : 0));
    }
    const ssize_t n = read(c.out, buf, sizeof buf);
    if (n <= 0) {
      End(c);
      throw std::runtime_error(args[0] + " ended before \"" + marker + "\": " + seen.substr(seen.size() > 2000 ? seen.size() - 2000 : 0));
    }
    seen.append(buf, std::size_t(n));
    // Keep the tail only: the marker is short.
    if (seen.size() > (1 << 20)) seen.erase(0, seen.size() - 4096);
  }
  const double s = std::chrono::duration<double>(Clock::now() - t0).count();
  End(c);
  return s;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

struct Server {
  Child c;
  std::string base;
  explicit Server(const fs::path& work) {
    const fs::path portFile = work / "port";
    c = Spawn({TAV_CONTENT_SERVER, "--root", TAV_SERVER_ROOT, "--port-file", portFile.string()});
    for (int i = 0; i < 200 && !fs::exists(portFile); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::ifstream in(portFile);
    int port = 0;
    in >> port;
    if (!port) throw std::runtime_error("the content server did not start");
    base = "http://127.0.0.1:" + std::to_string(port);
  }
  ~Server() { End(c); }
};

const char* kMarker = "Hotfix.Game.Initialize(";

void Pair(benchmark::State& state, const std::vector<std::string>& ours, const std::vector<std::string>& base) {
  for (auto _ : state) {
    TimeToMarker(ours, kMarker);  // warm-up: caches, and the first run's own files
    TimeToMarker(base, "Initialize");
    std::vector<double> a, b;
    for (int r = 0; r < 9; ++r) {
      if (r % 2) {
        a.push_back(TimeToMarker(ours, kMarker));
        b.push_back(TimeToMarker(base, "Initialize"));
      } else {
        b.push_back(TimeToMarker(base, "Initialize"));
        a.push_back(TimeToMarker(ours, kMarker));
      }
    }
    state.counters["ours_ms"] = Median(a) * 1e3;
    state.counters["base_ms"] = Median(b) * 1e3;
    state.counters["ratio"] = Median(a) / Median(b);
  }
}

fs::path Work(const char* name) {
  const fs::path w = fs::temp_directory_path() / ("tav-bench-boot-" + std::to_string(getpid()) + "-" + name);
  fs::remove_all(w);
  fs::create_directories(w);
  return w;
}

void BM_StartPackaged(benchmark::State& state) {
  const fs::path w = Work("packaged");
  Pair(state, {TAV_CLIENT, "--content", TAV_SAMPLE_CONTENT, "--data", (w / "data").string(), "--fps", "0"},
       {TAV_BARE_BOOT, TAV_SAMPLE_CONTENT});
  fs::remove_all(w);
}

void BM_StartAfterUpdate(benchmark::State& state) {
  const fs::path w = Work("updated");
  Server server(w);
  const std::vector<std::string> client = {TAV_CLIENT, "--content", TAV_SAMPLE_CONTENT, "--data", (w / "data").string(),
                                           "--fps", "0", "--version-server", server.base, "--remote-catalog",
                                           server.base + "/content/catalog.json"};
  TimeToMarker(client, "sample content version 2");  // the update itself, not timed
  Pair(state, client, {TAV_BARE_BOOT, TAV_SAMPLE_CONTENT, (w / "data").string()});
  fs::remove_all(w);
}

}  // namespace

BENCHMARK(BM_StartPackaged)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartAfterUpdate)->Iterations(1)->Unit(benchmark::kMillisecond);
