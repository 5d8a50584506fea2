/*
 * Reads and writes the code module file format and keeps the loaded modules in one process-wide
 * map. Parsing walks the bytes once through a bounds-checked cursor and throws on the first thing
 * out of shape, so a caller gets a complete module or none. Parsing does not register anything:
 * the caller passes the result to Add, and Find then looks it up by simple name.
 */
#include "Tavorine/Hotfix/CodeModules.h"

#include <map>

namespace Tavorine {
namespace {

// A forward-only cursor over bytes it does not own; the spans it hands out are valid only as long
// as the input buffer.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> b) : b_(b) {}
  std::span<const std::uint8_t> Take(std::size_t n, const char* what) {
    // Compares with what is left instead of computing at_ + n, which could wrap for a huge n; at_
    // never exceeds the size, so the subtraction cannot.
    if (b_.size() - at_ < n) throw CodeModuleFormatError(std::string("code module: the file ends inside its ") + what);
    auto s = b_.subspan(at_, n);
    at_ += n;
    return s;
  }
  std::uint32_t Uint(std::size_t bytes, const char* what) {
    auto s = Take(bytes, what);
    std::uint32_t v = 0;
    // Goes from the last byte down, as the lowest byte comes first: 2C 01 gives 1, then 1 * 256 +
    // 44 = 300.
    for (std::size_t i = bytes; i-- > 0;) v = (v << 8) | s[i];
    return v;
  }
  std::string Name(std::size_t minLen, std::size_t maxLen, const char* what) {
    const std::size_t n = Uint(2, what);
    if (n < minLen || n > maxLen)
      throw CodeModuleFormatError(std::string("code module: its ") + what + " has " + std::to_string(n) + " bytes");
    auto s = Take(n, what);
    for (auto c : s)
      if (c < 0x20 || c > 0x7e) throw CodeModuleFormatError(std::string("code module: its ") + what + " is not printable text");
    return std::string(s.begin(), s.end());
  }
  bool AtEnd() const { return at_ == b_.size(); }

 private:
  std::span<const std::uint8_t> b_;
  std::size_t at_ = 0;
};

// The inverse of Reader::Uint: 300 in two bytes goes out as 2C 01.
void PutUint(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

// Built on first use, so it is ready even for a caller running during static initialisation. The
// transparent comparator lets Find search by string_view without building a string.
std::map<std::string, CodeModule, std::less<>>& Loaded() {
  static std::map<std::string, CodeModule, std::less<>> m;
  return m;
}

}  // namespace

// The reads must follow the file's field order, as each starts where the last ended. The shortest
// accepted file has 82 bytes: a one-byte simple name, with full name and image empty.
CodeModule ParseCodeModule(std::span<const std::uint8_t> bytes) {
  Reader r(bytes);
  auto magic = r.Take(kCodeModuleMagic.size(), "header");
  if (!std::equal(magic.begin(), magic.end(), kCodeModuleMagic.begin()))
    throw CodeModuleFormatError("code module: not a code module file (no \"TAVCODE1\" header)");
  CodeModule m;
  const auto kind = r.Take(1, "kind")[0];
  if (kind > std::uint8_t(CodeModuleKind::Other))
    throw CodeModuleFormatError("code module: unknown kind " + std::to_string(kind));
  m.kind = CodeModuleKind(kind);
  m.simpleName = r.Name(1, 255, "simple name");
  m.fullName = r.Name(0, 1024, "full name");
  const std::size_t n = r.Uint(4, "image length");
  // Tested before the copy below, so an oversized length is refused before memory is allocated for
  // it.
  if (n > kCodeModuleMaxImage)
    throw CodeModuleFormatError("code module: an image of " + std::to_string(n) + " bytes is larger than allowed");
  auto image = r.Take(n, "image");
  m.image.assign(image.begin(), image.end());
  auto sig = r.Take(64, "signature");
  m.signature.assign(sig.begin(), sig.end());
  if (!r.AtEnd()) throw CodeModuleFormatError("code module: bytes follow the signature");
  return m;
}

std::vector<std::uint8_t> WriteCodeModule(const CodeModule& m) {
  std::vector<std::uint8_t> out(kCodeModuleMagic.begin(), kCodeModuleMagic.end());
  out.push_back(std::uint8_t(m.kind));
  PutUint(out, std::uint32_t(m.simpleName.size()), 2);
  out.insert(out.end(), m.simpleName.begin(), m.simpleName.end());
  PutUint(out, std::uint32_t(m.fullName.size()), 2);
  out.insert(out.end(), m.fullName.begin(), m.fullName.end());
  PutUint(out, std::uint32_t(m.image.size()), 4);
  out.insert(out.end(), m.image.begin(), m.image.end());
  out.insert(out.end(), m.signature.begin(), m.signature.end());
  return out;
}

bool CodeModules::Add(CodeModule m) {
  auto& all = Loaded();
  if (all.count(m.simpleName)) return false;
  // The key is a separate copy because the module, its name included, is moved into the map by the
  // same call.
  std::string name = m.simpleName;
  all.emplace(std::move(name), std::move(m));
  return true;
}

// The pointer refers into the map: later Add calls leave it valid, Clear does not.
const CodeModule* CodeModules::Find(std::string_view simpleName) {
  auto& all = Loaded();
  auto it = all.find(simpleName);
  return it == all.end() ? nullptr : &it->second;
}

void CodeModules::Clear() { Loaded().clear(); }

}  // namespace Tavorine
