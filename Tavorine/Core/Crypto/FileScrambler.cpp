/*
 * Reads a whole file into memory, XORs it from offset zero and writes it back to the same path, so
 * a second call restores the first contents.
 */
#include "Tavorine/Core/Crypto/FileScrambler.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "Tavorine/Core/Errors.h"

namespace Tavorine {

void FileScrambler::EncryptFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw FileError(errno, std::generic_category(), "cannot read " + path.string());
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw FileError(EIO, std::generic_category(), "cannot read " + path.string());
  in.close();
  Apply(bytes);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // close flushes the buffered tail and sets the stream's fail state on error, so this one test
  // covers open, write and flush.
  if (!out) throw FileError(EIO, std::generic_category(), "cannot write " + path.string());
}

}  // namespace Tavorine
