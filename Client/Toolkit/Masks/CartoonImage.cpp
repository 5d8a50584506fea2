/*
 * Puts the first entry of a frame list on the image whenever a timer runs out, and marks the mesh
 * for rebuilding. The setters and Start prepare the period and the start time that Update compares
 * with the clock.
 */
#include "Client/Toolkit/Masks/CartoonImage.h"

#include "Platform/Scene/Time.h"

namespace Client {

void CartoonImage::Reflect(plat::TypeBuilder<CartoonImage>& t) {
  t.Property("Sprites", &CartoonImage::GetSprites, &CartoonImage::SetSprites)
      .Property("Switch", &CartoonImage::GetSwitch, &CartoonImage::SetSwitch)
      .Property("Fps", &CartoonImage::GetFps, &CartoonImage::SetFps)
      .Property("AlwaysSetNativeSize", &CartoonImage::GetAlwaysSetNativeSize, &CartoonImage::SetAlwaysSetNativeSize)
      .Property("Index", &CartoonImage::GetIndex, &CartoonImage::SetIndex);
}

void CartoonImage::SetSwitch(bool on) {
  m_switch = on;
  // Setting the switch restarts the wait: at 4 fps the next refresh comes once more than 0.25 s
  // have passed.
  lastTime = plat::Time::time();
}

void CartoonImage::SetFps(float fps) {
  m_fps = fps;
  frameRate = 1 / fps;
}

void CartoonImage::Start() {
  lastTime = plat::Time::time();
  frameRate = 1 / m_fps;
}

// An empty frame list has nothing to show: the timer waits.
void CartoonImage::Update() {
  if (m_sprites.empty() || !m_switch) return;
  const float now = plat::Time::time();
  if (!(now - lastTime > frameRate)) return;
  lastTime = now;
  sprite = m_sprites[0];
  SetVerticesDirty();
  if (m_alwaysSetNativeSize) SetNativeSize();
}

}  // namespace Client
