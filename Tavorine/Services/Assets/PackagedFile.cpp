/*
 * Turns paths into names relative to the content folder and reads whole files, plain or zipped,
 * into memory. The plain reader throws on failure while the zip reader returns none, so a caller
 * that uses both has to handle both. Each zip read opens the archive anew and closes it before
 * returning, so no state is kept between calls.
 */
#include "Tavorine/Services/Assets/PackagedFile.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

#include "Platform/Base/Console.h"
#include "Tavorine/Core/Errors.h"

namespace Tavorine {

std::optional<std::string> RelativeToContent(std::string_view path, std::string_view contentFolder) {
  if (contentFolder.empty()) return std::nullopt;
  const auto at = path.find(contentFolder);
  if (at == std::string_view::npos) return std::nullopt;
  // The extra 1 skips the separator: with folder /c and path /c/a.txt, from is 3 and the result is
  // a.txt. A path that ends at the folder gives an empty string, not none.
  const std::size_t from = at + contentFolder.size() + 1;
  return std::string(from < path.size() ? path.substr(from) : std::string_view{});
}

FileBytes ReadPlainFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw FileError(errno ? errno : ENOENT, std::generic_category(), "LoadFile " + path);
  FileBytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw FileError(EIO, std::generic_category(), "LoadFile " + path);
  return bytes;
}

std::optional<FileBytes> ReadZipEntry(const std::string& zipPath, const std::string& entry) {
  int err = 0;
  std::unique_ptr<zip_t, decltype(&zip_discard)> za(zip_open(zipPath.c_str(), ZIP_RDONLY, &err), &zip_discard);
  if (!za) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, err);
    plat::Console::Error("LoadFile: cannot open " + zipPath + ": " + zip_error_strerror(&ze));
    zip_error_fini(&ze);
    return std::nullopt;
  }
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat(za.get(), entry.c_str(), 0, &st) != 0) return std::nullopt;
  // Declared after za, so it is closed first, while its archive is still open.
  std::unique_ptr<zip_file_t, decltype(&zip_fclose)> f(zip_fopen_index(za.get(), st.index, 0), &zip_fclose);
  if (!f) {
    plat::Console::Error("LoadFile: cannot read " + entry + " in " + zipPath + ": " + zip_strerror(za.get()));
    return std::nullopt;
  }
  // Reserving stops at 64 MiB; a longer entry grows the vector as its blocks arrive.
  FileBytes bytes;
  // The declared size comes from the archive: a hint, not a promise.
  if (st.valid & ZIP_STAT_SIZE) bytes.reserve(std::size_t(std::min<zip_uint64_t>(st.size, 64u << 20)));
  std::uint8_t buf[64 * 1024];
  for (;;) {
    const zip_int64_t n = zip_fread(f.get(), buf, sizeof buf);
    if (n < 0) {
      plat::Console::Error("LoadFile: cannot read " + entry + " in " + zipPath + ": " + zip_file_strerror(f.get()));
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buf, buf + n);
  }
  return bytes;
}

}  // namespace Tavorine
