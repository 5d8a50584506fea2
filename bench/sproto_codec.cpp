// links: tav_net_rpc
// Sproto encode and decode of a 10-field message with a nested array of structs, through the
// run-time described message type that module-declared messages use.
#include <benchmark/benchmark.h>

#include "Tavorine/Services/Net/Rpc/Message.h"
#include "Tavorine/Services/Net/Rpc/SprotoPack.h"
#include "Tavorine/Services/Net/Rpc/SprotoStream.h"

using namespace Tavorine::Sproto;

namespace {

// Built once and shared by the benchmarks below: the constructor fills the message, encodes it and
// packs the result, so the decode and unpack benchmarks have their input whichever benchmark runs
// first.
struct Fixture {
  Schema item{"Bench.Item"};
  Schema player{"Bench.Player"};
  std::unique_ptr<Message> msg;  // made once the schemas are complete
  Bytes encoded, packed;

  Fixture() {
    item.Add("id", 0, FieldKind::Integer).Add("count", 1, FieldKind::Integer).Add("name", 2, FieldKind::String);
    player.Add("id", 0, FieldKind::Integer).Add("name", 1, FieldKind::String).Add("level", 2, FieldKind::Integer);
    player.Add("vip", 3, FieldKind::Boolean).Add("gold", 4, FieldKind::Double).AddDecimal("ratio", 5, 2);
    player.Add("tags", 6, FieldKind::String, true).Add("scores", 7, FieldKind::Integer, true);
    player.AddStruct("items", 8, item, true).Add("guild", 9, FieldKind::String);
    msg = std::make_unique<Message>(player);

    // Needs more than 32 bits, so it travels as 8 bytes of data, whereas a small value such as
    // level 57 fits in its header slot as (57 + 1) * 2 = 116.
    msg->Set("id", std::int64_t(1234567890123));
    msg->Set("name", std::string("player_name_0001"));
    msg->Set("level", 57);
    msg->Set("vip", true);
    msg->Set("gold", 98765.25);
    msg->Set("ratio", 0.75);
    msg->Set("tags", std::vector<std::string>{"founder", "pvp", "builder"});
    // All eight values fit in 32 bits, so the array takes one width byte and 8 * 4 bytes, 33 in
    // all after its length.
    msg->Set("scores", std::vector<std::int64_t>{10, 200, 3000, 40000, 500000, 6, 70, 800});
    std::vector<MessagePtr> items;
    for (int i = 0; i < 10; ++i) {
      auto it = std::make_unique<Message>(item);
      it->Set("id", 1000 + i);
      it->Set("count", i * 3);
      it->Set("name", std::string("item_") + std::to_string(i));
      items.push_back(std::move(it));
    }
    msg->Set("items", std::move(items));
    msg->Set("guild", std::string("Northern Watch"));

    SprotoStream s;
    msg->encode(s);
    // The bytes are copied out because the stream ends with the constructor.
    encoded.assign(s.Written().begin(), s.Written().end());
    packed = SprotoPack::Pack(encoded);
  }
};

Fixture& F() {
  static Fixture f;
  return f;
}

// Each caller passes the encoded size, even where packed bytes are read or written, so bytes per
// second compare across the benchmarks.
void Report(benchmark::State& state, std::size_t bytes) {
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
  state.counters["encoded_bytes"] = double(F().encoded.size());
  state.counters["packed_bytes"] = double(F().packed.size());
}

void BM_Encode(benchmark::State& state) {
  SprotoStream s;
  for (auto _ : state) {
    // The stream is kept across iterations; rewinding makes each encode start at offset 0 instead
    // of following the previous one.
    s.Seek(0);
    F().msg->encode(s);
    benchmark::DoNotOptimize(s.Written().data());
  }
  Report(state, F().encoded.size());
}
BENCHMARK(BM_Encode);

void BM_EncodeAndPack(benchmark::State& state) {
  SprotoStream s;
  Bytes out;
  for (auto _ : state) {
    s.Seek(0);
    F().msg->encode(s);
    SprotoPack::Pack(s.Written(), out);
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, F().encoded.size());
}
BENCHMARK(BM_EncodeAndPack);

void BM_Decode(benchmark::State& state) {
  // One message takes every decode, so from the second iteration init works on an object that was
  // already filled by the previous one.
  Message m(F().player);
  for (auto _ : state) benchmark::DoNotOptimize(m.init(F().encoded));
  Report(state, F().encoded.size());
}
BENCHMARK(BM_Decode);

void BM_UnpackAndDecode(benchmark::State& state) {
  Message m(F().player);
  Bytes buf;
  for (auto _ : state) {
    SprotoPack::Unpack(F().packed, buf);
    benchmark::DoNotOptimize(m.init(buf));
  }
  Report(state, F().encoded.size());
}
BENCHMARK(BM_UnpackAndDecode);

// Starts from bytes encoded beforehand, so its time can be set against the gap between
// BM_EncodeAndPack and BM_Encode.
void BM_PackOnly(benchmark::State& state) {
  Bytes out;
  for (auto _ : state) {
    SprotoPack::Pack(F().encoded, out);
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, F().encoded.size());
}
BENCHMARK(BM_PackOnly);

void BM_UnpackOnly(benchmark::State& state) {
  Bytes out;
  for (auto _ : state) {
    SprotoPack::Unpack(F().packed, out);
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, F().encoded.size());
}
BENCHMARK(BM_UnpackOnly);

}  // namespace
