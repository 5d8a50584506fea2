// The content catalog (downloaded): a catalog or CatalogError; a parsed catalog survives a write
// and read unchanged.
#include "FuzzSupport.h"
#include "Platform/Catalog/CatalogFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plat::Catalog c;
  try {
    c = plat::ParseCatalog(fuzz::Text(data, size));
  } catch (const plat::CatalogError&) {
    return 0;
  }
  const plat::Catalog back = plat::ParseCatalog(plat::WriteCatalog(c));
  fuzz::Check(back.id == c.id && back.version == c.version && back.entries.size() == c.entries.size());
  for (std::size_t i = 0; i < c.entries.size(); ++i) {
    const auto &a = c.entries[i], &b = back.entries[i];
    fuzz::Check(a.key == b.key && a.file == b.file && a.size == b.size && a.sha256 == b.sha256 && a.type == b.type &&
                a.deps == b.deps && a.labels == b.labels);
  }
  return 0;
}
