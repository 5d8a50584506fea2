#include "Tavorine/Services/Data/Service/TableBinary.h"

#include <charconv>
#include <chrono>
#include <filesystem>

#include "Platform/Base/Console.h"
#include "Tavorine/Core/Crypto/FileScrambler.h"

namespace Tavorine {
namespace {

// A float's shortest text with the exponent written as "E-05".
std::string FloatText(float f) {
  char buf[32];
  const char* end = std::to_chars(buf, buf + sizeof buf, f).ptr;
  const std::string_view s(buf, static_cast<std::size_t>(end - buf));
  const std::size_t e = s.find('e');
  if (e == std::string_view::npos) return std::string(s);
  std::string out(s.substr(0, e));
  std::string_view exp = s.substr(e + 1);
  char sign = '+';
  if (!exp.empty() && (exp[0] == '-' || exp[0] == '+')) {
    sign = exp[0];
    exp.remove_prefix(1);
  }
  out += 'E';
  out += sign;
  if (exp.size() < 2) out += '0';
  out += exp;
  return out;
}

}  // namespace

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
  Load();
}

TableGrid TableBinary::LoadTable() { return DecodeScrambledTable(load_(path_, true), path_); }

TableExcelBinary::TableExcelBinary(const plat::Type& type, Instantiator make, std::string workbookFolder)
    : TableBase(type, std::move(make)) {
  path_ = (std::filesystem::path(workbookFolder) / "Cache" / "Bin" / (tableName() + ".bin")).string();
  Load();
}

TableGrid TableExcelBinary::LoadTable() {
  const auto start = std::chrono::steady_clock::now();
  TableGrid g = DecodeScrambledTable(ReadWholeFile(path_), path_);
  const float secs = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
  plat::Console::Info("<b><color=#00FF00>LoadTable " + tableName() + ":" + FloatText(secs) + "s</color></b>\n");
  return g;
}

}  // namespace Tavorine
