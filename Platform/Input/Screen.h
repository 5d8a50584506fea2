#pragma once
// The screen size in pixels, as the application reports it.
#include "Platform/App/Application.h"

namespace plat {

class Screen {
 public:
  static int width() { return Application::screenWidth(); }
  static int height() { return Application::screenHeight(); }
};

}  // namespace plat
