// Start-up code module files from content: a module or CodeModuleFormatError; what parses writes
// back to the same bytes.
#include "FuzzSupport.h"
#include "Tavorine/Hotfix/CodeModules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const auto m = Tavorine::ParseCodeModule(fuzz::Bytes(data, size));
    const auto back = Tavorine::WriteCodeModule(m);
    if (back.size() != size || !std::equal(back.begin(), back.end(), data)) std::abort();
  } catch (const Tavorine::CodeModuleFormatError&) {
  }
  return 0;
}
