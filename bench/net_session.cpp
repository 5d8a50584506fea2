// links: tav_net_session
// Packets per second from a loopback sender through the session, the frame splitter and the
// receive queue to the main-thread callback, against a bare asio reader of the same stream that
// counts frames on its completion thread. vs_bare_asio is the session's rate over the baseline's
// (the pair runs one after the other in the same process).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <asio/ip/tcp.hpp>

#include "Platform/Base/Console.h"
#include "Tavorine/Services/Net/Session/BytesProtocolResolver.h"
#include "Tavorine/Services/Net/Session/NetIo.h"
#include "Tavorine/Services/Net/Session/NetworkManager.h"

namespace {

using Clock = std::chrono::steady_clock;

// Accepts one connection and writes one batch of frames per request.
class Sender {
 public:
  Sender(std::size_t payload, int frames) {
    for (int i = 0; i < frames; ++i) {
      batch_.push_back(static_cast<std::uint8_t>(payload >> 8));
      batch_.push_back(static_cast<std::uint8_t>(payload & 0xff));
      batch_.insert(batch_.end(), payload, static_cast<std::uint8_t>(i));
    }
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listen_, 1);
    socklen_t len = sizeof a;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~Sender() {
    {
      std::lock_guard lk(mu_);
      stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
    ::close(listen_);
  }
  int port() const { return port_; }
  void Request() {
    {
      std::lock_guard lk(mu_);
      ++requests_;
    }
    cv_.notify_all();
  }

 private:
  void Run() {
    pollfd p{listen_, POLLIN, 0};
    if (::poll(&p, 1, 10000) <= 0) return;
    const int fd = ::accept(listen_, nullptr, nullptr);
    for (;;) {
      std::unique_lock lk(mu_);
      cv_.wait(lk, [this] { return stop_ || requests_ > 0; });
      if (stop_) break;
      --requests_;
      lk.unlock();
      std::size_t off = 0;
      while (off < batch_.size()) {
        const ssize_t n = ::send(fd, batch_.data() + off, batch_.size() - off, MSG_NOSIGNAL);
        if (n <= 0) break;
        off += static_cast<std::size_t>(n);
      }
    }
    ::close(fd);
  }

  std::vector<std::uint8_t> batch_;
  int listen_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::mutex mu_;
  std::condition_variable cv_;
  int requests_ = 0;
  bool stop_ = false;
};

int FramesPerBatch(std::size_t payload) { return payload <= 64 ? 20000 : 2000; }

std::map<std::pair<std::size_t, int>, double> baselineRate;  // by payload and client count

void Report(benchmark::State& state, std::size_t payload, long long frames, double seconds, bool baseline,
            int clients = 1) {
  const double rate = frames / seconds;
  state.SetItemsProcessed(frames);
  state.SetBytesProcessed(frames * static_cast<long long>(payload + 2));
  const auto key = std::make_pair(payload, clients);
  if (baseline)
    baselineRate[key] = rate;
  else if (baselineRate.count(key))
    state.counters["vs_bare_asio"] = rate / baselineRate[key];
}

// A bare asio reader: frames counted as they complete, no ring, queue or main-thread hop.
struct BareReader {
  asio::ip::tcp::socket sock;
  std::vector<std::uint8_t> buf = std::vector<std::uint8_t>(65536);
  std::size_t need = 2, have = 0;  // bytes of the current header or payload
  bool inHeader = true;
  std::uint8_t hdr[2];
  std::atomic<long long> frames{0};
  explicit BareReader(asio::io_context& io) : sock(io) {}
  void Read() {
    sock.async_read_some(asio::buffer(buf), [this](std::error_code ec, std::size_t n) {
      if (ec) return;
      for (std::size_t i = 0; i < n;) {
        const std::size_t take = std::min(need - have, n - i);
        if (inHeader) std::copy_n(buf.data() + i, take, hdr + have);
        have += take;
        i += take;
        if (have < need) break;
        if (inHeader) {
          need = static_cast<std::size_t>(hdr[0] << 8 | hdr[1]);
          inHeader = need == 0;
          if (inHeader) frames.fetch_add(1, std::memory_order_release), need = 2;
        } else {
          frames.fetch_add(1, std::memory_order_release);
          inHeader = true;
          need = 2;
        }
        have = 0;
      }
      Read();
    });
  }
};

// One bare reader of the same stream as the session path below.
void BM_BareAsio(benchmark::State& state) {
  const auto payload = static_cast<std::size_t>(state.range(0));
  const int batch = FramesPerBatch(payload);
  Sender sender(payload, batch);
  asio::io_context io;
  BareReader r(io);
  r.sock.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(sender.port())});
  r.Read();
  std::thread pool([&] { io.run(); });

  long long target = 0;
  const auto start = Clock::now();
  for (auto _ : state) {
    target += batch;
    sender.Request();
    while (r.frames.load(std::memory_order_acquire) < target) std::this_thread::yield();
  }
  const double secs = std::chrono::duration<double>(Clock::now() - start).count();
  Report(state, payload, target, secs, true);
  std::error_code ignored;
  r.sock.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  io.stop();
  pool.join();
}

// The session path: socket thread -> ring -> splitter -> queue -> NetworkManager::Update on this
// thread, which hands at most 30 packets per pass to the callback; passes run back to back.
void BM_Session(benchmark::State& state) {
  const auto payload = static_cast<std::size_t>(state.range(0));
  const int batch = FramesPerBatch(payload);
  plat::Console::SetFilter(plat::LogType::Warning);
  Sender sender(payload, batch);
  long long frames = 0;
  {
    Tavorine::NetworkManager m;
    m.receiveEventCallback_.Add([&](const Tavorine::Packet& p) {
      benchmark::DoNotOptimize(p.data());
      ++frames;
    });
    m.Connect("127.0.0.1", sender.port(), std::make_shared<Tavorine::BytesProtocolResolver>());
    m.Update();  // enters Connected
    long long target = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
      target += batch;
      sender.Request();
      while (frames < target) m.Update();
    }
    const double secs = std::chrono::duration<double>(Clock::now() - start).count();
    Report(state, payload, target, secs, false);
  }
  plat::Console::SetFilter(plat::LogType::Log);
}

// Many clients, passes back to back: each pass runs every client's Update, which takes at most
// 30 packets from its queue. With enough clients the rate shows the per-packet cost of the
// hand-over (socket thread -> queue -> main thread) rather than the cap. The baseline is the
// same number of bare asio readers on the same pool.
constexpr int kClients = 16;

void BM_BareAsioClients(benchmark::State& state) {
  const auto payload = static_cast<std::size_t>(state.range(0));
  const int batch = FramesPerBatch(payload) / 4;
  std::vector<std::unique_ptr<Sender>> senders;
  for (int i = 0; i < kClients; ++i) senders.push_back(std::make_unique<Sender>(payload, batch));
  asio::io_context io;

  std::vector<std::unique_ptr<BareReader>> readers;
  for (int i = 0; i < kClients; ++i) {
    readers.push_back(std::make_unique<BareReader>(io));
    readers.back()->sock.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(senders[i]->port())});
    readers.back()->Read();
  }
  std::vector<std::thread> pool;
  for (int i = 0; i < 2; ++i) pool.emplace_back([&] { io.run(); });  // as many threads as the session's pool
  long long target = 0;
  const auto start = Clock::now();
  for (auto _ : state) {
    target += batch;
    for (auto& s : senders) s->Request();
    for (auto& r : readers)
      while (r->frames.load(std::memory_order_acquire) < target) std::this_thread::yield();
  }
  const double secs = std::chrono::duration<double>(Clock::now() - start).count();
  Report(state, payload, target * kClients, secs, true, kClients);
  for (auto& r : readers) {
    std::error_code ignored;
    r->sock.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  }
  io.stop();
  for (auto& t : pool) t.join();
}

void BM_SessionClients(benchmark::State& state) {
  const auto payload = static_cast<std::size_t>(state.range(0));
  const int batch = FramesPerBatch(payload) / 4;
  plat::Console::SetFilter(plat::LogType::Warning);
  std::vector<std::unique_ptr<Sender>> senders;
  for (int i = 0; i < kClients; ++i) senders.push_back(std::make_unique<Sender>(payload, batch));
  long long frames = 0, passes = 0;
  {
    std::vector<std::unique_ptr<Tavorine::NetworkManager>> ms;
    for (int i = 0; i < kClients; ++i) {
      ms.push_back(std::make_unique<Tavorine::NetworkManager>());
      ms.back()->receiveEventCallback_.Add([&](const Tavorine::Packet& p) {
        benchmark::DoNotOptimize(p.data());
        ++frames;
      });
      ms.back()->Connect("127.0.0.1", senders[i]->port(), std::make_shared<Tavorine::BytesProtocolResolver>());
      ms.back()->Update();
    }
    long long target = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
      target += static_cast<long long>(batch) * kClients;
      for (auto& s : senders) s->Request();
      while (frames < target) {
        for (auto& m : ms) m->Update();
        ++passes;
      }
    }
    const double secs = std::chrono::duration<double>(Clock::now() - start).count();
    Report(state, payload, target, secs, false, kClients);
    state.counters["packets_per_pass"] = static_cast<double>(target) / static_cast<double>(passes);
  }
  plat::Console::SetFilter(plat::LogType::Log);
}

}  // namespace

BENCHMARK(BM_BareAsioClients)->Arg(64)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SessionClients)->Arg(64)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BareAsioClients)->Arg(4096)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SessionClients)->Arg(4096)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BareAsio)->Arg(64)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Session)->Arg(64)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareAsio)->Arg(4096)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Session)->Arg(4096)->UseRealTime()->Unit(benchmark::kMillisecond);
