// The bare process of the start-up benchmark: reads every file the client reads on its way to
// the game-rules module (the content folder and, when given, the downloaded content), loads the
// Lua image into a bare interpreter and runs it, then prints "Initialize" and waits to be ended.
//   bench_bare_boot <content> [<downloaded content>]
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <lua.hpp>

#include "Tavorine/Core/Crypto/FileScrambler.h"

namespace fs = std::filesystem;

static std::vector<std::uint8_t> Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::size_t bytes = 0;
  std::vector<std::uint8_t> image;
  for (int i = 1; i < argc; ++i) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(argv[i], ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (!it->is_regular_file()) continue;
      auto b = Read(it->path());
      bytes += b.size();
      // The newest image wins, as the update's does in the client.
      if (it->path().filename() == "Hotfix.dll.bytes") image = std::move(b);
    }
  }
  Tavorine::FileScrambler::Decrypt(image);
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  // The sample's class library calls are not there: only loading the chunk is compared.
  const int rc = luaL_loadbuffer(L, reinterpret_cast<const char*>(image.data()), image.size(), "Hotfix");
  std::printf("Initialize (%zu bytes read, load %d)\n", bytes, rc);
  std::fflush(stdout);
  lua_close(L);
  pause();
  return 0;
}
