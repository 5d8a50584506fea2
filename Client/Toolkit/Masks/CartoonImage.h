#pragma once
// An image with a frame list and a frame timer: every 1 / Fps seconds while Switch is on it
// shows the first frame (and takes its native size when asked to).
#include <memory>
#include <vector>

#include "Platform/UI/Image.h"

namespace Client {

class CartoonImage : public plat::Image {
  PLAT_COMPONENT(CartoonImage, plat::Image, "Client.CartoonImage")

 public:
  static void Reflect(plat::TypeBuilder<CartoonImage>& t);
  CartoonImage() = default;
  CartoonImage(const CartoonImage&) = default;

  const std::vector<std::shared_ptr<plat::Sprite>>& GetSprites() const { return m_sprites; }
  void SetSprites(std::vector<std::shared_ptr<plat::Sprite>> s) { m_sprites = std::move(s); }
  bool GetSwitch() const { return m_switch; }
  void SetSwitch(bool on);
  float GetFps() const { return m_fps; }
  void SetFps(float fps);
  bool GetAlwaysSetNativeSize() const { return m_alwaysSetNativeSize; }
  void SetAlwaysSetNativeSize(bool on) { m_alwaysSetNativeSize = on; }
  // Stores and returns nothing.
  int GetIndex() const { return 0; }
  void SetIndex(int) {}

  float frameRate = 0;  // seconds per frame
  float lastTime = 0;

  void Start() override;
  void Update() override;

 private:
  std::vector<std::shared_ptr<plat::Sprite>> m_sprites;
  bool m_switch = true;
  float m_fps = 0;
  bool m_alwaysSetNativeSize = false;
};

}  // namespace Client
