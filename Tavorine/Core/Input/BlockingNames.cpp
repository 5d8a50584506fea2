/*
 * Decides by the number and order of the names under the pointer; a list that fits no exception,
 * an empty one included, counts as on the interface.
 */
#include "Tavorine/Core/Input/BlockingNames.h"

namespace Tavorine {

bool BlockingNames::BlockerTouchesUI(std::string_view selected, std::span<const std::string_view> under) {
  // Tested first, since this name also begins with the general blocker prefix.
  if (selected == kWithoutCollect) {
    if (under.size() == 1) return !under[0].starts_with(kWithoutCollect);
    if (under.size() == 3 && under[0] == kTutorialButton && under[1] == kWithoutCollect)
      return !(under[2] == kPopUpRes || under[2] == kPopUpCD);
    return true;
  }
  if (under.size() == 1) return !under[0].starts_with(kBlocker);
  return true;
}

}  // namespace Tavorine
