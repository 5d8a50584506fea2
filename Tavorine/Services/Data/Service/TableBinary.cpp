/*
 * Loads tables from scrambled binary files, with one class reading through a supplied loader and
 * the other straight from disk. Each constructor lets the base derive the table name, builds the
 * path from it and then calls Load, which comes back to the class's LoadTable. Both share
 * DecodeScrambledTable.
 */
#include "Tavorine/Services/Data/Service/TableBinary.h"

#include <chrono>
#include <filesystem>

#include "Platform/Base/Console.h"
#include "Platform/Runtime/Text.h"
#include "Tavorine/Core/Crypto/FileScrambler.h"

namespace Tavorine {

// The bytes are taken by value because decryption changes them in place. The path serves only to
// name the file in errors.
TableGrid DecodeScrambledTable(std::vector<std::uint8_t> bytes, const std::string& path) {
  FileScrambler::Decrypt(bytes);
  try {
    return DecodeBinaryTable(bytes);
  } catch (const BinaryTableError& e) {
    throw BinaryTableError(path + ": " + e.what());
  }
}

TableBinary::TableBinary(const plat::Type& type, Instantiator make, FileLoader load, std::string contentFolder)
    : TableBase(type, std::move(make)), load_(std::move(load)) {
  path_ = (std::filesystem::path(contentFolder) / ("Config/Bin/" + tableName() + ".bin")).string();
  // Must stay last: LoadTable reads both path_ and load_.
  Load();
}

TableGrid TableBinary::LoadTable() { return DecodeScrambledTable(load_(path_, true), path_); }

TableExcelBinary::TableExcelBinary(const plat::Type& type, Instantiator make, std::string workbookFolder)
    : TableBase(type, std::move(make)) {
  path_ = (std::filesystem::path(workbookFolder) / "Cache" / "Bin" / (tableName() + ".bin")).string();
  Load();
}

TableGrid TableExcelBinary::LoadTable() {
  // A steady clock keeps the timing immune to system clock changes.
  const auto start = std::chrono::steady_clock::now();
  TableGrid g = DecodeScrambledTable(ReadWholeFile(path_), path_);
  const float secs = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
  plat::Console::Info("<b><color=#00FF00>LoadTable " + tableName() + ":" + plat::ToText(secs) + "s</color></b>\n");
  return g;
}

}  // namespace Tavorine
