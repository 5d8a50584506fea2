// tav-mapdata <map.json> <out-dir>
// Writes the world map described by <map.json> (see MapSource.h) as the client's data files:
// for every block brief_<x>_<y>.bytes (binary) and brief_<x>_<y>.text.txt (text), and for the
// templates tiles.bytes and tiles.text.txt. In a content catalog their keys drop the last ending
// (<out-dir>/brief_0_0, <out-dir>/brief_0_0.text, ...).
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Platform/Prefs/AtomicFile.h"
#include "tools/common/CommandLine.h"
#include "tools/mapdata/MapDataWriter.h"
#include "tools/mapdata/MapSource.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  CLI::App app("Writes a world map's brief and tile data files, binary and text, from its JSON description.",
               "tav-mapdata");
  tav::cli::AddVersion(app);
  fs::path source, out;
  app.add_option("map-json", source, "The map's description")->required();
  app.add_option("out-dir", out, "The folder to write the data files into")->required();
  if (auto code = tav::cli::Parse(app, "<map.json> <out-dir>", argc, argv)) return *code;
  try {
    std::ifstream in(source, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + source.string());
    const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const mapdata::MapSource map = mapdata::ReadMapSource(json);
    fs::create_directories(out);
    auto write = [&](const std::string& name, const std::string& bytes) {
      const std::string err = plat::WriteFileAtomically(out / name, bytes, 0644);
      if (!err.empty()) throw std::runtime_error(err);
      std::printf("tav-mapdata: %s: %zu bytes\n", (out / name).string().c_str(), bytes.size());
    };
    for (const mapdata::Block& b : map.blocks) {
      const std::string stem = "brief_" + std::to_string(b.x) + "_" + std::to_string(b.y);
      write(stem + ".bytes", mapdata::BriefBinary(b.tiles, b.rowWidth));
      // The text form's rows are the server width.
      if (b.rowWidth != map.serverWidth && b.tiles.size() > std::size_t(b.rowWidth))
        throw std::runtime_error(stem + ": the text form needs the row width to be the server width");
      write(stem + ".text.txt", mapdata::BriefText(b.tiles));
    }
    write("tiles.bytes", mapdata::TileBinary(map.templates));
    write("tiles.text.txt", mapdata::TileText(map.templates));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tav-mapdata: %s\n", e.what());
    return 1;
  }
  return 0;
}
