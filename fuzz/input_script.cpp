// Replay scripts (the client's --replay FILE): frames or a line-numbered error, never a crash.
#include "FuzzSupport.h"
#include "Platform/Input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    (void)plat::ParseInputScript(fuzz::Text(data, size));
  } catch (const plat::InputScriptError&) {
  }
  return 0;
}
