// tav-catalog <content-dir> [--out FILE] [--id ID] [--version V]
// Lists the content of <content-dir> (with its optional catalog-source.json) as a catalog file,
// by default <content-dir>/catalog.json.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "Platform/Catalog/CatalogBuilder.h"
#include "Platform/Prefs/AtomicFile.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: tav-catalog <content-dir> [--out FILE] [--id ID] [--version V]\n");
    return 2;
  }
  const fs::path folder = argv[1];
  fs::path out = folder / "catalog.json";
  plat::CatalogBuildOptions opt;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) {
      std::fprintf(stderr, "tav-catalog: %s needs a value\n", a.c_str());
      return 2;
    }
    const char* v = argv[++i];
    if (a == "--out") out = v;
    else if (a == "--id") opt.id = v;
    else if (a == "--version") opt.version = v;
    else {
      std::fprintf(stderr, "tav-catalog: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  try {
    const plat::Catalog c = plat::BuildCatalog(folder, opt);
    if (out.has_parent_path()) fs::create_directories(out.parent_path());
    const std::string err = plat::WriteFileAtomically(out, plat::WriteCatalog(c), 0644);
    if (!err.empty()) {
      std::fprintf(stderr, "tav-catalog: %s\n", err.c_str());
      return 1;
    }
    std::int64_t bytes = 0;
    for (const auto& e : c.entries) bytes += e.size;
    std::printf("tav-catalog: %s: catalog \"%s\" version %s, %zu entries, %lld bytes\n", out.string().c_str(),
                c.id.c_str(), c.version.c_str(), c.entries.size(), static_cast<long long>(bytes));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tav-catalog: %s\n", e.what());
    return 1;
  }
  return 0;
}
