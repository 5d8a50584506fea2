// links: tav_net_session
// Frames from loopback senders through the session, the frame splitter and the receive queue to
// the main-thread callback, against bare asio readers of the same streams that count frames on
// their completion threads. Both sides are connected once and take turns (bench/PairRatio.h, wall
// clock: the work is spread over the socket threads and this one); one operation is one batch of
// frames from every sender, delivered whole. rate_vs_bare is the session's rate over the bare
// readers' (the inverse of ratio); the aim is at least 0.7.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <asio/ip/tcp.hpp>

#include "PairRatio.h"
#include "Platform/Base/Console.h"
#include "Tavorine/Services/Net/Session/BytesProtocolResolver.h"
#include "Tavorine/Services/Net/Session/NetIo.h"
#include "Tavorine/Services/Net/Session/NetworkManager.h"

namespace {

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

int FramesPerBatch(std::size_t payload, int clients) {
  const int total = payload <= 64 ? 40000 : 4000;  // 2.6 MB / 16 MB per operation
  return total / clients;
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
      long long done = 0;  // published once per read: the waiting thread polls `frames`
      for (std::size_t i = 0; i < n;) {
        const std::size_t take = std::min(need - have, n - i);
        if (inHeader) std::copy_n(buf.data() + i, take, hdr + have);
        have += take;
        i += take;
        if (have < need) break;
        if (inHeader) {
          need = static_cast<std::size_t>(hdr[0] << 8 | hdr[1]);
          inHeader = need == 0;
          if (inHeader) ++done, need = 2;
        } else {
          ++done;
          inHeader = true;
          need = 2;
        }
        have = 0;
      }
      frames.store(frames.load(std::memory_order_relaxed) + done, std::memory_order_release);
      Read();
    });
  }
};

// The bare side: one reader per client on a pool of as many threads as the session's.
struct BareSide {
  BareSide(std::size_t payload, int clients, int batch) : batch_(batch) {
    for (int i = 0; i < clients; ++i) {
      senders_.push_back(std::make_unique<Sender>(payload, batch));
      readers_.push_back(std::make_unique<BareReader>(io_));
      readers_.back()->sock.connect(
          {asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(senders_.back()->port())});
      readers_.back()->Read();
    }
    for (int i = 0; i < Tavorine::NetIo::kDefaultThreads; ++i) pool_.emplace_back([this] { io_.run(); });
  }
  ~BareSide() {
    for (auto& r : readers_) {
      std::error_code ignored;
      r->sock.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    }
    io_.stop();
    for (auto& t : pool_) t.join();
  }
  void Batch() {
    target_ += batch_;
    for (auto& s : senders_) s->Request();
    for (auto& r : readers_)
      while (r->frames.load(std::memory_order_acquire) < target_) std::this_thread::yield();
  }

  int batch_;
  long long target_ = 0;
  std::vector<std::unique_ptr<Sender>> senders_;
  asio::io_context io_;
  std::vector<std::unique_ptr<BareReader>> readers_;
  std::vector<std::thread> pool_;
};

// The session side: socket thread -> ring -> splitter -> queue -> NetworkManager::Update on this
// thread, which hands at most 30 packets per pass to the callback; passes over every client run
// back to back, so the rate shows the hand-over's cost rather than the per-frame cap. A pass that
// finds nothing yields, as the bare side's wait does.
struct SessionSide {
  SessionSide(std::size_t payload, int clients, int batch) : batch_(batch) {
    for (int i = 0; i < clients; ++i) {
      senders_.push_back(std::make_unique<Sender>(payload, batch));
      ms_.push_back(std::make_unique<Tavorine::NetworkManager>());
      ms_.back()->receiveEventCallback_.Add([this](const Tavorine::Packet& p) {
        benchmark::DoNotOptimize(p.data());
        ++frames_;
      });
      ms_.back()->Connect("127.0.0.1", senders_.back()->port(), std::make_shared<Tavorine::BytesProtocolResolver>());
      ms_.back()->Update();  // enters Connected
    }
  }
  void Batch() {
    target_ += static_cast<long long>(batch_) * static_cast<long long>(ms_.size());
    for (auto& s : senders_) s->Request();
    while (frames_ < target_) {
      const long long before = frames_;
      for (auto& m : ms_) m->Update();
      ++passes_;
      if (frames_ == before) std::this_thread::yield();  // nothing yet: wait as the bare side waits
    }
  }

  int batch_;
  long long target_ = 0, frames_ = 0, passes_ = 0;
  std::vector<std::unique_ptr<Sender>> senders_;
  std::vector<std::unique_ptr<Tavorine::NetworkManager>> ms_;  // destroyed before the senders
};

void BM_SessionVsBareAsio(benchmark::State& state) {
  const auto payload = static_cast<std::size_t>(state.range(0));
  const int clients = static_cast<int>(state.range(1));
  const int batch = FramesPerBatch(payload, clients);
  plat::Console::SetFilter(plat::LogType::Warning);
  {
    BareSide bare(payload, clients, batch);
    SessionSide session(payload, clients, batch);
    benchpair::RunWall(state, [&] { session.Batch(); }, [&] { bare.Batch(); }, 31, 1e6);
    const double framesPerOp = double(batch) * clients;
    state.counters["rate_vs_bare"] = state.counters["base_ns"] / state.counters["ours_ns"];
    state.counters["session_Mpps"] = framesPerOp / state.counters["ours_ns"] * 1e3;
    state.counters["bare_Mpps"] = framesPerOp / state.counters["base_ns"] * 1e3;
    state.counters["packets_per_pass"] = double(session.target_) / double(session.passes_) / clients;
  }
  plat::Console::SetFilter(plat::LogType::Log);
}

}  // namespace

BENCHMARK(BM_SessionVsBareAsio)
    ->ArgNames({"payload", "clients"})
    ->Args({64, 1})
    ->Args({64, 16})
    ->Args({4096, 1})
    ->Args({4096, 16})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
