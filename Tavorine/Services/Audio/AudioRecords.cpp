/*
 * Registers the members of the three sound table records with the type system, each under a name
 * string. A member added to a record class stays unknown to reflection until it is registered here
 * as well.
 */
#include "Tavorine/Services/Audio/AudioRecords.h"

namespace Tavorine {

using plat::MemberFlags;

void AudioConfig3dDefine::Reflect(plat::TypeBuilder<AudioConfig3dDefine>& t) {
  using R = AudioConfig3dDefine;
  t.Constructor<>();
  // spread is a whole number in the table and a float in Audio3DConfig.
  t.Field("ID", &R::ID, MemberFlags::PrimaryKey)
      .Field("name", &R::name)
      .Field("dopplerLevel", &R::dopplerLevel)
      .Field("minDistance", &R::minDistance)
      .Field("maxDistance", &R::maxDistance)
      .Field("spatialBlend", &R::spatialBlend)
      .Field("spread", &R::spread)
      .Field("curve", &R::curve);
}

void AudioGroupInfoDefine::Reflect(plat::TypeBuilder<AudioGroupInfoDefine>& t) {
  using R = AudioGroupInfoDefine;
  t.Constructor<>();
  // modifyGroup and modifyVolume are paired by index: {2, 3} with {0.5, 0.8} scales the group at
  // position 2 by 0.5 and the one at 3 by 0.8.
  t.Field("ID", &R::ID, MemberFlags::PrimaryKey)
      .Field("name", &R::name)
      .Field("baseVolume", &R::baseVolume)
      .Field("maxCount", &R::maxCount)
      .Field("maxCountAction", &R::maxCountAction)
      .Field("bgm", &R::bgm)
      .Field("modifyGroup", &R::modifyGroup)
      .Field("modifyVolume", &R::modifyVolume);
}

void AudioInfoDefine::Reflect(plat::TypeBuilder<AudioInfoDefine>& t) {
  using R = AudioInfoDefine;
  t.Constructor<>();
  t.Field("ID", &R::ID, MemberFlags::PrimaryKey)
      .Field("name", &R::name)
      .Field("group", &R::group)
      .Field("mode", &R::mode)
      .Field("maxCount", &R::maxCount)
      .Field("maxCountAction", &R::maxCountAction)
      .Field("interval", &R::interval)
      .Field("volume", &R::volume)
      .Field("fadeTime", &R::fadeTime)
      .Field("config3D", &R::config3D)
      .Field("audios", &R::audios);
}

}  // namespace Tavorine
