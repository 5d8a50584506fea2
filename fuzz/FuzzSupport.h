#pragma once
// Shared by the harnesses: the input as text or bytes, a quiet console, a private scratch folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <unistd.h>

#include "Platform/Base/Console.h"

namespace fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}
inline std::span<const std::uint8_t> Bytes(const std::uint8_t* data, std::size_t size) { return {data, size}; }

// Console lines about refused input would drown the fuzzer's own output.
inline void Quiet() {
  static const bool once = [] {
    plat::Console::SetEcho(false);
    return true;
  }();
  (void)once;
}

// A folder of this process's own, removed at exit.
inline const std::filesystem::path& Scratch() {
  static const std::filesystem::path dir = [] {
    std::string t = (std::filesystem::temp_directory_path() / "tav-fuzz-XXXXXX").string();
    if (!::mkdtemp(t.data())) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Scratch(), ec);
    });
    return std::filesystem::path(t);
  }();
  return dir;
}

// A failed check inside a harness: abort, so that libFuzzer keeps the input.
inline void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace fuzz
