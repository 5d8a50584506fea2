// Version texts (application versions, hot-fix version files): a number or an error, and what
// reads as a version number prints back as one.
#include <cstring>
#include <stdexcept>

#include "FuzzSupport.h"
#include "Tavorine/Core/Version/VersionUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  try {
    const std::int64_t n = Tavorine::VersionUtil::GetVersionNumber(text);
    (void)Tavorine::VersionUtil::GetVersionStr(n);
  } catch (const std::exception&) {
  }
  try {
    (void)Tavorine::VersionUtil::GetVersionNumber(text, 7);
    (void)Tavorine::VersionUtil::HotFixKey(text);
  } catch (const std::exception&) {
  }
  if (size >= 8) {
    std::int64_t n;
    std::memcpy(&n, data, 8);
    try {
      (void)Tavorine::VersionUtil::GetVersionStr(n);
    } catch (const std::exception&) {
    }
  }
  return 0;
}
