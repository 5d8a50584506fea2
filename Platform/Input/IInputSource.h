#pragma once
// Where the engine's input comes from: a device, a desktop window, or a test script.
#include "Platform/Input/InputFrame.h"

namespace plat {

class IInputSource {
 public:
  virtual ~IInputSource() = default;
  // Fills `frame` (the reused record of two frames ago) with the state of the frame starting now.
  virtual void ReadFrame(InputFrame& frame) = 0;
};

}  // namespace plat
