// Random and mutated inputs for the unpacker, the struct decoder and Dispatch: every outcome must
// be a decoded value or a SprotoError. Bounded and seeded, so every run checks the same inputs.
#include <gtest/gtest.h>

#include <random>

#include "Platform/Base/Console.h"
#include "TestSchemas.h"
#include "Tavorine/Services/Net/Rpc/SprotoPack.h"
#include "Tavorine/Services/Net/Rpc/SprotoRpc.h"

using namespace Tavorine::Sproto;
using namespace rpctest;

namespace {

Bytes Mutate(Bytes b, std::mt19937& rng) {
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n)(rng); };
  int ops = 1 + int(pick(3));
  for (int i = 0; i < ops; ++i) {
    switch (pick(4)) {
      case 0:
        if (!b.empty()) b[pick(b.size() - 1)] ^= std::uint8_t(1u << pick(7));
        break;
      case 1:
        if (!b.empty()) b[pick(b.size() - 1)] = std::uint8_t(pick(255));
        break;
      case 2: b.resize(pick(b.size())); break;
      case 3: b.insert(b.begin() + std::ptrdiff_t(pick(b.size())), std::uint8_t(pick(255))); break;
      default: {  // repeat a slice, as a duplicated segment would
        if (b.empty()) break;
        std::size_t at = pick(b.size() - 1), n = pick(std::min<std::size_t>(16, b.size() - at));
        Bytes slice(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + n));
        b.insert(b.begin() + std::ptrdiff_t(pick(b.size())), slice.begin(), slice.end());
      }
    }
  }
  return b;
}

}  // namespace

TEST(SprotoFuzz, PackRoundTripsRandomBytes) {
  std::mt19937 rng(7);
  for (int i = 0; i < 3000; ++i) {
    std::size_t n = std::uniform_int_distribution<std::size_t>(0, i % 50 == 0 ? 4000 : 200)(rng);
    int zeroPercent = int(rng() % 101);
    Bytes in(n);
    for (auto& c : in) c = int(rng() % 100) < zeroPercent ? 0 : std::uint8_t(1 + rng() % 255);
    Bytes back = SprotoPack::Unpack(SprotoPack::Pack(in));
    ASSERT_EQ(back.size(), (n + 7) / 8 * 8);
    ASSERT_TRUE(std::equal(in.begin(), in.end(), back.begin())) << i;
    ASSERT_TRUE(std::all_of(back.begin() + std::ptrdiff_t(n), back.end(), [](auto c) { return c == 0; }));
  }
}

TEST(SprotoFuzz, MutatedMessagesFailCleanly) {
  plat::Console::SetEcho(false);  // unknown tags are logged
  const Schemas& s = Schemas::Get();
  std::vector<Bytes> seeds;
  for (const auto& d : ReadJsonl("sproto.jsonl"))
    for (const char* k : {"encoded", "packed", "message", "unpacked"})
      if (d->HasMember(k)) seeds.push_back(Hex((*d)[k].GetString()));

  RpcPair rpc;
  rpc.OpenChats({1, 77});

  std::mt19937 rng(1234);
  int decoded = 0;
  for (int i = 0; i < 20000; ++i) {
    Bytes in = i % 10 == 0 ? Bytes(rng() % 64) : Mutate(seeds[rng() % seeds.size()], rng);
    if (i % 10 == 0)
      for (auto& c : in) c = std::uint8_t(rng());
    for (const Schema* schema : {&s.person, &s.data}) {
      Message m(*schema);
      try {
        m.init(in);
      } catch (const SprotoError&) {
        continue;
      }
      ++decoded;
      // What decodes re-encodes to a canonical form that is stable (decimals excepted: they
      // pass through a double).
      if (schema != &s.person) continue;
      Bytes once = Encode(m);
      Message again(*schema);
      ASSERT_EQ(again.init(once), int(once.size()));
      ASSERT_EQ(Encode(again), once);
    }
    try {
      SprotoPack::Unpack(in);
    } catch (const SprotoError&) {
    }
    rpc.DispatchOnBothSides(in);
  }
  EXPECT_GT(decoded, 100);  // the mutations reach the decoder, not just its first check
  plat::Console::SetEcho(true);
}
