#pragma once
// Image files: read into textures, written as JPEG or PNG by extension, mirrored, reduced.
// The file functions log their failures at error level and return none or false.
#include <memory>
#include <string>

#include "Client/Toolkit/Images/Texture.h"
#include "Platform/Runtime/Enum.h"

namespace Client {

class ImageUtil : public plat::Object {
  PLAT_TYPE(ImageUtil, plat::Object, "Client.ImageUtil")

 public:
  // UpDownFlip mirrors left to right and LeftRightFlip top to bottom; AllFlip copies unchanged;
  // any other value mirrors both.
  enum class FlipType : std::int32_t { UpDownFlip = 0, LeftRightFlip = 1, AllFlip = 2 };
  PLAT_NESTED_ENUM(FlipType, "Client.ImageUtil+FlipType", UpDownFlip, LeftRightFlip, AllFlip)

  static void Reflect(plat::TypeBuilder<ImageUtil>& t);

  static std::shared_ptr<Texture> ReadFromFile(const std::string& path, bool unreadable);
  static bool SaveImageFile(const std::string& path, const std::shared_ptr<Texture>& target);
  static std::shared_ptr<Texture> Flip(const std::shared_ptr<Texture>& texture, FlipType flipType);
  // A new texture `proportion` (0 to 1] of the size on each side (at least one pixel), each pixel
  // the mean of the source pixels it covers; none for a missing or unreadable texture or a
  // proportion outside (0, 1].
  static std::shared_ptr<Texture> Compress(const std::shared_ptr<Texture>& originTexture, float proportion);
  static bool CompressFromPath(const std::string& originPath, const std::string& targetPath, float proportion);

  // Whether a path's extension (any case) is ".jpg" or ".jpeg".
  static bool IsJpegPath(const std::string& path);
};

}  // namespace Client
