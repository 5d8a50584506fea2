// Zip extraction (downloaded archives): every entry lands inside the target folder, or the
// extraction reports its error; nothing is written outside.
#include <fstream>

#include "FuzzSupport.h"
#include "Tavorine/Core/Files/ZipUtils.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  const fs::path archive = fuzz::Scratch() / "in.zip", out = fuzz::Scratch() / "out" / "target";
  {
    std::ofstream f(archive, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  std::error_code ec;
  fs::remove_all(fuzz::Scratch() / "out", ec);
  fs::create_directories(out);
  (void)Tavorine::ZipUtils::unZipFile(archive.string(), out.string());
  // Only the target folder may have been written to.
  for (const auto& e : fs::directory_iterator(fuzz::Scratch() / "out")) fuzz::Check(e.path() == out);
  for (const auto& e : fs::directory_iterator(fuzz::Scratch()))
    fuzz::Check(e.path() == archive || e.path() == fuzz::Scratch() / "out");
  return 0;
}
