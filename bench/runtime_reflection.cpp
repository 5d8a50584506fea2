// links: plat_runtime
// A method call through the type registry against a direct virtual call, and a field set through
// its descriptor against direct assignment.
#include <benchmark/benchmark.h>

#include "Platform/Runtime/Runtime.h"

namespace {

class Soldier : public plat::Object {
  PLAT_TYPE(Soldier, plat::Object, "Bench.Soldier")
 public:
  int hp = 0;
  virtual int Heal(int amount) { return hp += amount; }

  static void Reflect(plat::TypeBuilder<Soldier>& t) {
    t.Field("hp", &Soldier::hp);
    PLAT_METHOD(t, Heal);
  }
};

class Guard : public Soldier {
  PLAT_TYPE(Guard, Soldier, "Bench.Guard")
 public:
  int Heal(int amount) override { return hp += 2 * amount; }
};

void DirectVirtualCall(benchmark::State& state) {
  auto g = std::make_shared<Guard>();
  Soldier* s = g.get();
  int amount = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s);
    benchmark::DoNotOptimize(s->Heal(amount));
  }
}
BENCHMARK(DirectVirtualCall);

// The method descriptor is looked up once, as callers cache it.
void RegistryMethodCall(benchmark::State& state) {
  plat::Value self = std::make_shared<Guard>();
  const plat::Method* heal = plat::TypeRegistry::Get().Require("Bench.Guard").FindMethod("Heal", 1);
  const plat::Value args[] = {1};
  for (auto _ : state) benchmark::DoNotOptimize(heal->Invoke(self, args));
}
BENCHMARK(RegistryMethodCall);

// Name and parameter count resolved on every call.
void RegistryCallByName(benchmark::State& state) {
  plat::Value self = std::make_shared<Guard>();
  const plat::Type& t = *self.GetType();
  const plat::Value args[] = {1};
  for (auto _ : state) benchmark::DoNotOptimize(t.Call(self, "Heal", args));
}
BENCHMARK(RegistryCallByName);

void DirectFieldAssign(benchmark::State& state) {
  auto g = std::make_shared<Guard>();
  int v = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(v);
    g->hp = v++;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(DirectFieldAssign);

void DescriptorFieldSet(benchmark::State& state) {
  plat::Value self = std::make_shared<Guard>();
  const plat::Member* hp = self.GetType()->FindMember("hp");
  int v = 0;
  for (auto _ : state) {
    hp->Set(self, plat::Value(v++));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(DescriptorFieldSet);

// As the data service does it: the column text converted on the way in.
void DescriptorFieldSetFromText(benchmark::State& state) {
  plat::Value self = std::make_shared<Guard>();
  const plat::Member* hp = self.GetType()->FindMember("hp");
  const plat::Value text("12345");
  for (auto _ : state) {
    hp->Set(self, text);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(DescriptorFieldSetFromText);

}  // namespace
