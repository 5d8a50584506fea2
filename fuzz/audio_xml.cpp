// The XML form of the sound configuration: any bytes either read or are refused with
// std::runtime_error; nothing else escapes.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "Platform/Base/Console.h"
#include "Tavorine/Services/Audio/AudioConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (plat::Console::SetEcho(false), true);
  (void)quiet;
  try {
    Tavorine::AudioTables t = Tavorine::ReadAudioXml(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const auto& [name, s] : t.sounds)
      if (!t.groups.contains(s->GroupId)) __builtin_trap();
  } catch (const std::runtime_error&) {
  }
  return 0;
}
