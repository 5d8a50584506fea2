#pragma once
// The player loop's frame-start callbacks (PlayerLoop::AddFrameStart).
#include <vector>

#include "Platform/Scene/PlayerLoop.h"

namespace plat::detail {

class FrameStartHooks {
 public:
  static FrameStartHooks& Get();

  FrameStartId Add(FrameStartFn fn, void* context, PlayerLoop::Keep keep);
  bool Remove(FrameStartId id);
  void Run();
  void Reset();  // drops those kept until a reset

 private:
  struct Hook {
    FrameStartId id;
    FrameStartFn fn;  // null: removed while running, dropped after the pass
    void* context;
    PlayerLoop::Keep keep;
  };
  std::vector<Hook> hooks_;
  FrameStartId next_ = 1;
  bool running_ = false;
  bool holes_ = false;
};

}  // namespace plat::detail
