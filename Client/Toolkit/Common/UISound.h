#pragma once
// How toolkit widgets play their interface sounds (scroll ticks, button clicks).
//
// The sound service's one-shot call hands its callback an empty handler first and the playing
// sound's handler once it starts; widgets keep the last handler they were given so that they
// can stop the sound. Sounds go to the sound service (CoreUtils.audioService) unless a player
// is installed here (a test installs a recording one); with neither, widgets are silent.
#include <functional>
#include <memory>
#include <string_view>

namespace Tavorine::Toolkit {

// Identifies one playing sound; empty when none.
using AudioHandler = std::shared_ptr<void>;

class IUISoundPlayer {
 public:
  virtual ~IUISoundPlayer() = default;
  virtual void PlayOneShot(std::string_view assetName, const std::function<void(AudioHandler)>& onHandler) = 0;
  virtual void StopByHandler(const AudioHandler& handler) = 0;
};

class UISound {
 public:
  static void SetPlayer(std::shared_ptr<IUISoundPlayer> player);
  static IUISoundPlayer* player();
  // A player or the sound service is there.
  static bool available();
  // Nothing without a player. The callback is taken by reference so that a widget's own
  // callback, made once, is not copied per sound.
  static void PlayOneShot(std::string_view assetName, const std::function<void(AudioHandler)>& onHandler = {});
  static void StopByHandler(const AudioHandler& handler);
};

}  // namespace Tavorine::Toolkit
