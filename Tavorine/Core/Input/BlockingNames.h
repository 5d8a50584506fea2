#pragma once
// Naming rules of blocking panels. A selected interface object whose name begins with
// "BLOCK_UI_ONLY" is a blocker: whether the pointer counts as being on the interface then
// depends on the names of the interface objects under it (topmost first).
#include <span>
#include <string_view>

namespace Tavorine {

struct BlockingNames {
  static constexpr std::string_view kBlocker = "BLOCK_UI_ONLY";
  // A blocker that lets the tutorial button over a few pop-ups through.
  static constexpr std::string_view kWithoutCollect = "BLOCK_UI_ONLY_WITHOUT_COLLECT";
  static constexpr std::string_view kTutorialButton = "FTEButton";
  static constexpr std::string_view kPopUpRes = "Vimble_PopUp_Res";
  static constexpr std::string_view kPopUpCD = "Vimble_PopUp_CDPopUp2";

  static bool IsBlocker(std::string_view name) { return name.starts_with(kBlocker); }
  // For a selected blocker named `selected`: true when the pointer counts as on the interface.
  static bool BlockerTouchesUI(std::string_view selected, std::span<const std::string_view> under);
};

}  // namespace Tavorine
