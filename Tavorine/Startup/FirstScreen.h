#pragma once
// The first scene's objects: a canvas with the main panel (status line, progress bar) and the
// error panel (title, button with its caption), and the HotUpDateEntry that drives them.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Tavorine {

class HotUpDateEntry;
class ICodeModuleLoader;

struct FirstScreenOptions {
  bool usePersian = false;
  std::string versionServer;  // empty: no version check
  std::shared_ptr<ICodeModuleLoader> codeLoader;  // null: signed images, the hot-fix host's key
  std::function<void(std::string_view status, float progress)> statusListener;
};

inline constexpr const char* kFirstScreenScene = "FirstScreen";

// Builds into the active scene (call from a scene builder, or in tests after a reset). The
// component's object starts inactive while its settings are filled, then is activated.
HotUpDateEntry* BuildFirstScreen(const FirstScreenOptions& options);

}  // namespace Tavorine
