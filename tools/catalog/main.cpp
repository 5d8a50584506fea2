// tav-catalog <content-dir> [--out FILE] [--id ID] [--catalog-version V]
// Lists the content of <content-dir> (with its optional catalog-source.json) as a catalog file,
// by default <content-dir>/catalog.json.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "Platform/Catalog/CatalogBuilder.h"
#include "Platform/Prefs/AtomicFile.h"
#include "tools/common/CommandLine.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  CLI::App app("Lists a content folder (with its optional catalog-source.json) as a catalog file.", "tav-catalog");
  tav::cli::AddVersion(app);
  fs::path folder, out;
  plat::CatalogBuildOptions opt;
  app.add_option("content-dir", folder, "The content folder")->required();
  app.add_option("--out", out, "The catalog file to write (default <content-dir>/catalog.json)");
  app.add_option("--id", opt.id, "The catalog's id");
  app.add_option("--catalog-version", opt.version, "The catalog's version text");
  // Parse returns a value only when the program should end at once, and that value is the exit
  // code.
  if (auto code = tav::cli::Parse(app, "<content-dir> [--out FILE] [--id ID] [--catalog-version V]", argc, argv))
    return *code;
  // Filled in after parsing, because the default depends on the folder argument.
  if (out.empty()) out = folder / "catalog.json";
  try {
    // The catalog is complete before anything is written, so a failure while listing leaves an
    // existing output file as it was.
    const plat::Catalog c = plat::BuildCatalog(folder, opt);
    // A plain name such as "list.json" has no parent path, and there is then no folder to create.
    if (out.has_parent_path()) fs::create_directories(out.parent_path());
    // Failure comes back as text and not as an exception; an empty text means success. The mode
    // 0644 lets everyone read the file and only its owner write it.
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
