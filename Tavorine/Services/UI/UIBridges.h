#pragma once
// Lets classes of a Lua game-rules module derive from GameView and UIPopValue: registers the
// adaptors as the interpreter domain's bridges for the two bases. The window manager does it for
// the hot-fix service's current domain before it creates a view; calling it again replaces them.
namespace Tavorine {

class LuaDomain;

void InstallUIBridges(LuaDomain& domain);

}  // namespace Tavorine
