/*
 * Reads a file in 64 KiB chunks and closes it on every path; a failed open, a read error and an
 * empty file all give the same empty vector.
 */
#include "Tavorine/Services/Data/Service/FileSource.h"

#include <cstdio>
#include <memory>

namespace Tavorine {

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  struct Closer {
    void operator()(std::FILE* f) const noexcept { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> f(std::fopen(path.c_str(), "rb"));
  if (!f) return {};
  std::vector<std::uint8_t> out;
  if (std::fseek(f.get(), 0, SEEK_END) == 0) {
    const long size = std::ftell(f.get());
    // The size only reserves memory; the loop below decides the length, so a failed seek still
    // reads.
    if (size > 0) out.reserve(static_cast<std::size_t>(size));
    std::rewind(f.get());
  }
  std::uint8_t buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) out.insert(out.end(), buf, buf + n);
  if (std::ferror(f.get())) return {};
  return out;
}

}  // namespace Tavorine
