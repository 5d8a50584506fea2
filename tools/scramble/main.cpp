// tav-scramble <in> <out>: writes <in> scrambled with the build's table to <out>.
// Scrambling twice gives the plain file back, so the same tool unscrambles. <out> may be <in>.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "Tavorine/Core/Crypto/FileScrambler.h"
#include "tools/common/CommandLine.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  CLI::App app("Writes a file scrambled with the build's table; scrambling twice gives it back.", "tav-scramble");
  tav::cli::AddVersion(app);
  std::string inPath, outPath;
  app.add_option("in", inPath, "The file to read")->required();
  app.add_option("out", outPath, "The file to write (may be <in>)")->required();
  if (auto code = tav::cli::Parse(app, "<in> <out>", argc, argv)) return *code;
  std::ifstream in(inPath, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "tav-scramble: cannot read %s: %s\n", inPath.c_str(), std::strerror(errno));
    return 1;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    std::fprintf(stderr, "tav-scramble: cannot read %s\n", inPath.c_str());
    return 1;
  }
  in.close();
  Tavorine::FileScrambler::Apply(bytes);

  // Write beside the target and rename, so a failed run never leaves a half-written file.
  fs::path out = outPath;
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
    std::fprintf(stderr, "tav-scramble: cannot write %s: %s\n", outPath.c_str(), ec.message().c_str());
    fs::remove(tmp, ec);
    return 1;
  }
  return 0;
}
