// The settings file of the client: applied settings or std::invalid_argument naming the line.
#include <stdexcept>

#include "FuzzSupport.h"
#include "Platform/App/AppSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plat::AppSettings s;
  try {
    plat::ApplySettingsText(s, fuzz::Text(data, size), "/base");
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
