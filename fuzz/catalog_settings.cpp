// The catalog settings file of the content folder: settings or CatalogError.
#include "FuzzSupport.h"
#include "Platform/Catalog/CatalogFile.h"
#include "Platform/Catalog/CatalogSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const plat::SettingsContext ctx{"/data", "/content", "1.2.3"};
  try {
    (void)plat::ParseCatalogSettings(fuzz::Text(data, size), "/content/settings.json", ctx);
  } catch (const plat::CatalogError&) {
  }
  return 0;
}
