/*
 * Loads a whole script file into memory, parses it into frames and queues them in a new
 * ScriptedInputSource. Reading and parsing come before SetSource, so a missing or malformed script
 * throws while the current input source is still in place.
 */
#include "apps/client/InputReplay.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "Platform/Base/Console.h"
#include "Platform/Input/Input.h"
#include "Platform/Input/InputScript.h"
#include "Platform/Input/ScriptedInputSource.h"

namespace client {

void InstallInputReplay(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the replay script " + path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<plat::ScriptedInputSource::Frame> frames;
  try {
    frames = plat::ParseInputScript(text);
  } catch (const plat::InputScriptError& e) {
    // Puts the path in front of the parser's message, which cannot name the file because it is
    // given only the text.
    throw std::runtime_error(path + ": " + e.what());
  }
  auto& source = plat::Input::SetSource(std::make_unique<plat::ScriptedInputSource>());
  const std::size_t n = frames.size();
  for (auto& f : frames) source.Push(std::move(f));
  plat::Console::Info("client: replaying " + path + " (" + std::to_string(n) + " frames)");
}

}  // namespace client
