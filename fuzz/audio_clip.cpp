// Sound files as the catalog hands them to the clip decoder: any bytes either decode to a clip
// whose samples agree with its frame count, or are refused with AudioDecodeError.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Platform/Audio/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    auto clip = plat::AudioClip::Decode(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    if (clip->data().size() != std::size_t(clip->samples()) * std::size_t(clip->channels())) std::abort();
    if (!(clip->length() > 0)) std::abort();
  } catch (const plat::AudioDecodeError&) {
  }
  return 0;
}
