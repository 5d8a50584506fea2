#pragma once
// The file scrambler: byte i of a file is XORed with table entry i mod 256, so the same call
// scrambles and unscrambles. Obfuscation only: it hides packaged text from a casual look and
// gives neither secrecy nor integrity. The table is a build setting shared with the content
// tools (tools/scramble), which is why the byte loop lives in this header.
#include <cstdint>
#include <filesystem>
#include <span>

#include "Tavorine/Core/Crypto/ScrambleTable.h"

namespace Tavorine {

class FileScrambler {
 public:
  // XORs `data` in place; `position` is the file offset of data[0], for streaming.
  static void Apply(std::span<std::uint8_t> data, std::uint64_t position = 0) {
    std::size_t i = 0;
    std::size_t k = static_cast<std::size_t>(position & 0xFF);
    // Align to a table boundary, then whole 256-byte rounds the compiler can vectorise.
    for (; i < data.size() && k != 0; ++i, k = (k + 1) & 0xFF) data[i] ^= kScrambleTable[k];
    for (; data.size() - i >= 256; i += 256)
      for (std::size_t j = 0; j < 256; ++j) data[i + j] ^= kScrambleTable[j];
    for (std::size_t j = 0; i < data.size(); ++i, ++j) data[i] ^= kScrambleTable[j];
  }

  static void Encrypt(std::span<std::uint8_t> data) { Apply(data); }
  static void Decrypt(std::span<std::uint8_t> data) { Apply(data); }

  // Scrambles a whole file in place. Throws std::system_error when it cannot be read or written.
  static void EncryptFile(const std::filesystem::path& path);
};

}  // namespace Tavorine
