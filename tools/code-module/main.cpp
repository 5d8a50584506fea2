// tav-code-module --name NAME [--full-name TEXT] [--kind lua|native|other] <image> <out>
// Packs a signed game-rules image as tav-hotfix-image writes it (<image> scrambled, <image>.sig
// its signature) into a start-up code module file that the first screen loads.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "Tavorine/Hotfix/CodeModules.h"
#include "tools/common/CommandLine.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> Read(const fs::path& p) {
  // Binary mode keeps every byte as stored. An empty file gives an empty vector; only a failed
  // open throws.
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string() + ": " + std::strerror(errno));
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("Packs a signed image into a start-up code module file.", "tav-code-module");
  tav::cli::AddVersion(app);
  std::string name, fullName, kind = "other", image, out;
  app.add_option("--name", name, "The module's simple name")->required();
  app.add_option("--full-name", fullName, "The module's full name (default: the simple name)");
  // The parser refuses other words, so the final branch of the kind choice below can only mean
  // "other".
  app.add_option("--kind", kind, "lua, native or other")->check(CLI::IsMember({"lua", "native", "other"}));
  app.add_option("image", image, "The scrambled image; its signature is <image>.sig")->required();
  app.add_option("out", out, "The code module file to write")->required();
  if (auto code = tav::cli::Parse(app, "--name NAME [--full-name TEXT] [--kind K] <image> <out>", argc, argv))
    return *code;
  try {
    Tavorine::CodeModule m;
    m.kind = kind == "lua" ? Tavorine::CodeModuleKind::Lua
             : kind == "native" ? Tavorine::CodeModuleKind::Native
                                : Tavorine::CodeModuleKind::Other;
    m.simpleName = name;
    m.fullName = fullName.empty() ? name : fullName;
    // Image and signature are copied as they are: this tool neither scrambles nor signs. The
    // suffix is added to the whole name, so game.bin is paired with game.bin.sig.
    m.image = Read(image);
    m.signature = Read(image + ".sig");
    const auto bytes = Tavorine::WriteCodeModule(m);
    // Runs before the output is opened, so a refused module leaves no file behind.
    Tavorine::ParseCodeModule(bytes);  // refuses names or sizes the client would refuse
    // The temporary file sits beside the target, which keeps the rename within one folder.
    const fs::path tmp = out + ".tmp";
    {
      std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
      o.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
      // Closed before the check, because buffered bytes may be written only now and a full disk
      // would show up here.
      o.close();
      if (!o) throw std::runtime_error("cannot write " + tmp.string());
    }
    // The target name is touched only once the new file is complete, so a failed write leaves the
    // previous module in place.
    fs::rename(tmp, out);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tav-code-module: %s\n", e.what());
    return 1;
  }
  return 0;
}
