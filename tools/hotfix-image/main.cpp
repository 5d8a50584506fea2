// tav-hotfix-image <lua-folder> <image> [--key <private.pem>]
// Builds a game-rules image the client runs: the folder's Lua sources checked and compiled into
// one Lua 5.4 chunk (in the order "load-order.txt" lists, one path a line, else every .lua file by path),
// signed with the Ed25519 key (by default the build's development key) into <image>.sig, and
// scrambled with the build's table into <image>. Each source keeps its path inside the folder as
// its chunk name, so tracebacks name it. (luac 5.4.4 cannot combine several files: it crashes.)
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <lua.hpp>

#include "Tavorine/Core/Crypto/FileScrambler.h"
#include "tools/common/CommandLine.h"

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string() + ": " + std::strerror(errno));
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Written beside the target and renamed, so a failed run leaves no half-written file.
void WriteFile(const fs::path& p, const Bytes& b) {
  fs::path tmp = p;
  tmp += ".tmp";
  {
    std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
    o.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    if (!o) throw std::runtime_error("cannot write " + tmp.string());
  }
  fs::rename(tmp, p);
}

std::vector<std::string> Sources(const fs::path& dir) {
  std::vector<std::string> out;
  const fs::path order = dir / "load-order.txt";
  if (fs::exists(order)) {
    std::ifstream in(order);
    for (std::string line; std::getline(in, line);) {
      line.erase(0, line.find_first_not_of(" \t\r"));
      line.erase(line.find_last_not_of(" \t\r") + 1);
      if (line.empty() || line[0] == '#') continue;
      const fs::path rel = fs::path(line).lexically_normal();
      if (rel.is_absolute() || *rel.begin() == "..") throw std::runtime_error("load-order.txt: " + line + " is not inside the folder");
      if (!fs::is_regular_file(dir / rel)) throw std::runtime_error("load-order.txt: no file " + line);
      out.push_back(rel.string());
    }
  } else {
    for (const auto& e : fs::recursive_directory_iterator(dir))
      if (e.is_regular_file() && e.path().extension() == ".lua") out.push_back(fs::relative(e.path(), dir).string());
    std::sort(out.begin(), out.end());
  }
  if (out.empty()) throw std::runtime_error("no Lua sources in " + dir.string());
  return out;
}

int Writer(lua_State*, const void* p, std::size_t n, void* ud) {
  auto* out = static_cast<Bytes*>(ud);
  const auto* b = static_cast<const std::uint8_t*>(p);
  out->insert(out->end(), b, b + n);
  return 0;
}

// Compiles one chunk and dumps its bytecode, debug information kept so that tracebacks name the
// module's files and lines.
Bytes CompileChunk(lua_State* L, std::string_view text, const std::string& chunkName) {
  if (luaL_loadbuffer(L, text.data(), text.size(), chunkName.c_str()) != LUA_OK) {
    std::string why = lua_tostring(L, -1);
    lua_pop(L, 1);
    throw std::runtime_error(why);
  }
  Bytes out;
  lua_dump(L, Writer, &out, 0);
  lua_pop(L, 1);
  return out;
}

// One chunk that runs each source in order under its own file name. Each source is compiled here
// first, so a syntax error fails the build; the interpreter loads module code as text only, so
// the sources ride in the chunk as texts and are compiled again as they run.
Bytes Compile(const fs::path& dir, const std::vector<std::string>& files) {
  std::unique_ptr<lua_State, void (*)(lua_State*)> L(luaL_newstate(), lua_close);
  if (!L) throw std::runtime_error("no memory for Lua");
  std::string main = "local load, assert = load, assert\n";
  auto literal = [](std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
      if (c == '"' || c == '\\') out += '\\', out += char(c);
      else if (c >= 0x20 && c < 0x7f) out += char(c);
      else {
        char esc[8];
        std::snprintf(esc, sizeof esc, "\\%03u", static_cast<unsigned>(c));
        out += esc;
      }
    }
    return out + "\"";
  };
  for (const std::string& f : files) {
    const Bytes src = ReadFile(dir / f);
    const std::string_view text(reinterpret_cast<const char*>(src.data()), src.size());
    CompileChunk(L.get(), text, "@" + f);
    main += "assert(load(" + literal(text) + ", " + literal("@" + f) + ", \"t\"))(...)\n";
  }
  return CompileChunk(L.get(), main, "=Hotfix");
}

Bytes Sign(const fs::path& keyFile, const Bytes& image) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(keyFile.c_str(), "rb"), std::fclose);
  if (!f) throw std::runtime_error("cannot read the signing key " + keyFile.string());
  std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> key(PEM_read_PrivateKey(f.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
  if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519)
    throw std::runtime_error(keyFile.string() + " is not an Ed25519 private key (PEM)");
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  Bytes sig(64);
  std::size_t len = sig.size();
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
      EVP_DigestSign(ctx.get(), sig.data(), &len, image.data(), image.size()) != 1 || len != 64)
    throw std::runtime_error("signing failed");
  return sig;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("Builds a signed, scrambled game-rules image from a folder of Lua sources.", "tav-hotfix-image");
  tav::cli::AddVersion(app);
  std::string dirArg, imageArg, key = TAV_DEFAULT_SIGNING_KEY;
  app.add_option("lua-folder", dirArg, "The folder of Lua sources (load-order.txt, else every .lua file by path)")
      ->required();
  app.add_option("image", imageArg, "The image to write; its signature goes to <image>.sig")->required();
  app.add_option("--key", key, "The Ed25519 private key (PEM) to sign with")->capture_default_str();
  if (auto code = tav::cli::Parse(app, "<lua-folder> <image> [--key <private.pem>]", argc, argv)) return *code;
  const fs::path dir = dirArg, image = imageArg;
  try {
    if (!fs::is_directory(dir)) throw std::runtime_error(dir.string() + " is not a folder");
    if (image.has_parent_path()) fs::create_directories(image.parent_path());
    Bytes bytes = Compile(dir, Sources(dir));
    fs::path sig = image;
    sig += ".sig";
    WriteFile(sig, Sign(key, bytes));
    Tavorine::FileScrambler::Apply(bytes);
    WriteFile(image, bytes);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tav-hotfix-image: %s\n", e.what());
    return 1;
  }
  return 0;
}
