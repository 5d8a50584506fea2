#pragma once
// The window manager's enumerations (32-bit values). Each UILayer value's name also names its
// container under the UI root: "Container/" followed by the name.
#include <cstdint>
#include <string_view>

#include "Platform/Runtime/Enum.h"

namespace Tavorine {

enum class UILayer : std::int32_t {
  HUDLayer = 0,
  FullViewLayer = 1,
  FullViewMenuLayer = 2,
  ChatLayer = 3,
  StoryLayer = 4,
  WindowLayer = 5,
  WindowMenuLayer = 6,
  WindowPopLayer = 7,
  GuideLayer = 8,
  TipLayer = 9,
  SystemOpenLayer = 10,
  LoadingLayer = 11,
  BrowserLayer = 12,
};
PLAT_ENUM(UILayer, "Tavorine.UILayer", HUDLayer, FullViewLayer, FullViewMenuLayer, ChatLayer, StoryLayer, WindowLayer,
          WindowMenuLayer, WindowPopLayer, GuideLayer, TipLayer, SystemOpenLayer, LoadingLayer, BrowserLayer)
inline constexpr int kUILayerCount = 13;
// The value's name; empty for a value outside the enumeration.
std::string_view UILayerName(UILayer layer);

enum class UIViewType : std::int32_t { hud = 0, FullView = 1, Window = 2, Fix = 3 };
PLAT_ENUM(UIViewType, "Tavorine.UIViewType", hud, FullView, Window, Fix)

enum class UIAddMode : std::int32_t { Replace = 0, Stack = 1 };
PLAT_ENUM(UIAddMode, "Tavorine.UIAddMode", Replace, Stack)

enum class UICloseMode : std::int32_t { PopAll = 0, PopWin = 1, Hide = 2, Move = 3, Recycle = 4 };
PLAT_ENUM(UICloseMode, "Tavorine.UICloseMode", PopAll, PopWin, Hide, Move, Recycle)

enum class EnumMaskStatus : std::int32_t {
  kNone = 0,
  kOnlyShow = 1,
  kTouchClose = 2,
  kTouchCloseAlpha = 3,
  kNoMaskNoTouch = 4,
  KNoMaskTouchScale = 5,
};
PLAT_ENUM(EnumMaskStatus, "Tavorine.EnumMaskStatus", kNone, kOnlyShow, kTouchClose, kTouchCloseAlpha, kNoMaskNoTouch,
          KNoMaskTouchScale)

}  // namespace Tavorine
