// tav-scramble <in> <out>: writes <in> scrambled with the build's table to <out>.
// Scrambling twice gives the plain file back, so the same tool unscrambles. <out> may be <in>.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "Tavorine/Core/FileScrambler.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tav-scramble <in> <out>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "tav-scramble: cannot read %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    std::fprintf(stderr, "tav-scramble: cannot read %s\n", argv[1]);
    return 1;
  }
  in.close();
  Tavorine::FileScrambler::Apply(bytes);

  // Write beside the target and rename, so a failed run never leaves a half-written file.
  fs::path out = argv[2];
  fs::path tmp = out;
  tmp += ".tmp";
  {
    std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
    o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    o.close();
    if (!o) {
      std::fprintf(stderr, "tav-scramble: cannot write %s\n", tmp.c_str());
      std::error_code ec;
      fs::remove(tmp, ec);
      return 1;
    }
  }
  std::error_code ec;
  fs::rename(tmp, out, ec);
  if (ec) {
    std::fprintf(stderr, "tav-scramble: cannot write %s: %s\n", argv[2], ec.message().c_str());
    fs::remove(tmp, ec);
    return 1;
  }
  return 0;
}
