// The fog's mask readers: an unlock bitmask handed to the set-up (the first byte chooses the
// grid side, 0 or less meaning "from the length") and the same bytes read back as a disabled
// mask file. A refused set-up changes nothing; an accepted one answers every tile question and
// search without reading or writing past the bytes, whatever the module does to them after.
#include <fstream>
#include <memory>

#include "Client/World/Fog/WarFogMgr.h"
#include "FuzzSupport.h"
#include "Platform/App/Application.h"

using Fog = Client::WarFogMgr;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  static const bool configured = [] {
    plat::AppSettings s = plat::Application::Settings();
    s.persistentDataPath = fuzz::Scratch().string();
    plat::Application::Configure(s);
    return true;
  }();
  (void)configured;
  if (size < 1) return 0;
  // Small grids keep the textures small: the side is at most 127 here.
  const int side = std::int8_t(data[0]);
  auto bits = std::make_shared<Fog::Bytes>(data + 1, data + size);
  const int before = Fog::MapSize;
  const bool ok = Fog::InitFogSystem(side, bits, nullptr);
  if (!ok) {
    fuzz::Check(Fog::MapSize == before);
  } else {
    const int n = Fog::MapSize;
    fuzz::Check(std::size_t(n) * std::size_t(n) <= bits->size() * 8);
    // The module may shorten its array afterwards: every access stays inside it.
    if (size > 2 && data[1] & 1) bits->resize(bits->size() / 2);
    int fog = 0;
    for (int y = -1; y <= n; ++y)
      for (int x = -1; x <= n; ++x) fog += Fog::HasFogAt(x, y, true) + Fog::HasDisabledAt(x, y);
    Fog::OpenFog(n / 2, n / 2);
    Fog::CloseGroupFog(n - 1, n - 1);
    Fog::BuildConnections(n / 2, n / 2, true);
    Fog::OpenFog(n / 2 + 1, n / 2);
    Fog::CreateFadeGroup(Fog::FadeTile2Id(0, 0), Fog::FADE_TYPE_EXPLORE, int(data[size - 1] % 9));
    Fog::ChangeLevel(data[size - 1] & 2);
    Fog::Step();
    (void)Fog::FindFogClosestAt(n, -n, nullptr);
    (void)Fog::FindGroupForUseItem(int(data[size - 1] % 7), 0.5f, n / 3, n / 2);
    (void)fog;
  }
  // The same bytes as a disabled mask file.
  {
    std::ofstream(fuzz::Scratch() / "disabled.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  const bool loaded = Fog::LoadDisabled("disabled.bin", int(data[0]) * 4);
  fuzz::Check(loaded == (size > std::size_t(data[0]) * 4));
  if (loaded) fuzz::Check(Fog::FogDisabledData && Fog::FogDisabledData->size() == size);
  for (int y = 0; y < Fog::MapSize; y += 3) (void)Fog::HasDisabledAt(y, y);
  return 0;
}
