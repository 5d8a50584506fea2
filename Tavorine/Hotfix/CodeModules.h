#pragma once
// Start-up code modules: signed images that the first screen loads from content before the
// framework starts, kept for the rest of the process. The hot-fix service runs the module named
// "Hotfix" when its kind matches the service's mode, in place of the content folder's image.
//
// A code module file ("DLL_Hotfix" and the other start-up keys), little-endian:
//   "TAVCODE1"                      8 bytes
//   kind                            1 byte: 0 Lua image, 1 native module, 2 other
//   simple name                     u16 length, 1 to 255 printable ASCII bytes
//   full name                       u16 length, 0 to 1024 printable ASCII bytes
//   image                           u32 length, up to 64 MiB, scrambled as "Hotfix.dll.bytes"
//   signature                       64 bytes: "Hotfix.dll.bytes.sig" of the unscrambled image
// and nothing after.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Tavorine {

enum class CodeModuleKind : std::uint8_t { Lua = 0, Native = 1, Other = 2 };

struct CodeModule {
  CodeModuleKind kind = CodeModuleKind::Other;
  std::string simpleName, fullName;
  std::vector<std::uint8_t> image;      // scrambled
  std::vector<std::uint8_t> signature;  // of the unscrambled image
};

class CodeModuleFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::string_view kCodeModuleMagic = "TAVCODE1";
inline constexpr std::size_t kCodeModuleMaxImage = std::size_t(64) << 20;

// CodeModuleFormatError naming what is wrong; checks the shape only, not the signature.
CodeModule ParseCodeModule(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> WriteCodeModule(const CodeModule& m);

// The modules loaded in this process, by simple name. Main thread.
class CodeModules {
 public:
  // False (and nothing changes) when a module of that simple name is already there.
  static bool Add(CodeModule m);
  static const CodeModule* Find(std::string_view simpleName);
  static void Clear();  // tests
};

}  // namespace Tavorine
