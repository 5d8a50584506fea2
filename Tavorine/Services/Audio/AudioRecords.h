#pragma once
// The three configuration tables of the sound service, as the data service reads them (each
// record type finds its table by its name without the "Define" suffix). Group and sound
// references in them are 1-based row positions in the group table's record order, not IDs.
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Runtime/Object.h"
#include "Platform/Runtime/TypeBuilder.h"

namespace Tavorine {

// One 3D preset.
class AudioConfig3dDefine : public plat::Object {
  PLAT_TYPE(AudioConfig3dDefine, plat::Object, "Tavorine.AudioConfig3dDefine")

 public:
  static void Reflect(plat::TypeBuilder<AudioConfig3dDefine>& t);
  std::int32_t ID = 0;
  std::string name;
  float dopplerLevel = 0, minDistance = 0, maxDistance = 0, spatialBlend = 0;
  std::int32_t spread = 0;
  std::string curve;
};

// One sound group.
class AudioGroupInfoDefine : public plat::Object {
  PLAT_TYPE(AudioGroupInfoDefine, plat::Object, "Tavorine.AudioGroupInfoDefine")

 public:
  static void Reflect(plat::TypeBuilder<AudioGroupInfoDefine>& t);
  std::int32_t ID = 0;
  std::string name;
  float baseVolume = 0;
  std::int32_t maxCount = 0, maxCountAction = 0, bgm = 0;
  std::vector<std::int32_t> modifyGroup;  // groups this one scales while it plays (row positions)
  std::vector<float> modifyVolume;        // the factor of each
};

// One named sound.
class AudioInfoDefine : public plat::Object {
  PLAT_TYPE(AudioInfoDefine, plat::Object, "Tavorine.AudioInfoDefine")

 public:
  static void Reflect(plat::TypeBuilder<AudioInfoDefine>& t);
  std::int32_t ID = 0;
  std::string name;
  std::int32_t group = 0, mode = 0, maxCount = 0, maxCountAction = 0;
  std::vector<float> interval;
  float volume = 0;  // carried, not read
  float fadeTime = 0;
  std::int32_t config3D = 0;  // carried, not read
  std::vector<std::string> audios;
};

}  // namespace Tavorine
