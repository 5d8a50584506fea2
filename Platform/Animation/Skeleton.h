#pragma once
// Skeletal animation, as far as the client drives it: a data asset that reads its skeleton data
// (skins, a default skin, animations) on first use, a skeleton posed with one skin, an animation
// state with tracks, and the two components that show a skeleton: the interface graphic
// (SkeletonGraphic) and the world one (SkeletonAnimation). Nothing is drawn; every call that
// would change what is drawn is kept in the component's `journal` in order, so callers can be
// checked for what they asked and when. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"
#include "Platform/Scene/EngineObject.h"
#include "Platform/UI/Graphic.h"

namespace plat {

struct SkeletonSkin {
  std::string name;
};
struct SkeletonAnimationInfo {
  std::string name;
  float duration = 0.0f;
};

class SkeletonData {
 public:
  std::string name;
  std::vector<SkeletonSkin> skins;
  std::string defaultSkin;  // empty: none
  std::vector<SkeletonAnimationInfo> animations;

  const SkeletonSkin* FindSkin(std::string_view n) const;
  const SkeletonAnimationInfo* FindAnimation(std::string_view n) const;
  const SkeletonSkin* DefaultSkin() const { return FindSkin(defaultSkin); }
};

// The asset a skeleton is made from. `source` is what its file describes; the skeleton data is
// read from it on first use and kept until Clear.
class SkeletonDataAsset final : public EngineObject {
  PLAT_TYPE(SkeletonDataAsset, EngineObject, "Platform.SkeletonDataAsset")

 public:
  SkeletonDataAsset() = default;
  explicit SkeletonDataAsset(std::string name, std::shared_ptr<const SkeletonData> source = nullptr)
      : EngineObject(std::move(name)), source(std::move(source)) {}

  std::shared_ptr<const SkeletonData> source;
  // Null, logged unless `quiet`, when the asset describes no skeleton.
  const SkeletonData* GetSkeletonData(bool quiet);
  void Clear() { data_.reset(); }
  bool isLoaded() const { return bool(data_); }
  int reads() const { return reads_; }

 private:
  std::shared_ptr<const SkeletonData> data_;
  int reads_ = 0;
};

class Skeleton {
 public:
  explicit Skeleton(const SkeletonData& d) : data(&d) {}
  const SkeletonData* data;
  const SkeletonSkin* skin = nullptr;
  int worldTransformUpdates = 0;
  // False (the skin kept) for a name the data does not have; an empty name clears the skin.
  bool SetSkin(std::string_view name);
  void UpdateWorldTransform() { ++worldTransformUpdates; }
};

struct TrackEntry {
  std::string animation;
  bool loop = false;
};

class SkeletonAnimationState {
 public:
  explicit SkeletonAnimationState(const SkeletonData& d) : data_(&d) {}
  // Null, the track unchanged, for an animation the data does not have.
  const TrackEntry* SetAnimation(int track, std::string_view animation, bool loop);
  const TrackEntry* GetCurrent(int track) const;
  void ClearTracks() { tracks_.clear(); }

 private:
  const SkeletonData* data_;
  std::vector<std::optional<TrackEntry>> tracks_;
};

// What both skeleton components share.
class SkeletonRenderer {
 public:
  std::shared_ptr<SkeletonDataAsset> skeletonDataAsset;
  std::string initialSkinName;
  std::string startingAnimation;
  bool startingLoop = false;

  bool valid() const { return bool(skeleton_); }
  Skeleton* skeleton() { return skeleton_ ? &*skeleton_ : nullptr; }
  SkeletonAnimationState* animationState() { return state_ ? &*state_ : nullptr; }

  // Builds the skeleton from the asset (again when `overwrite`): the initial skin, then the
  // starting animation on track 0. Without skeleton data the component is left invalid.
  void Initialize(bool overwrite);
  // Sets the skin on the skeleton and notes the call.
  bool SetSkin(std::string_view name);
  void UpdateWorldTransform();
  const TrackEntry* SetAnimation(int track, std::string_view animation, bool loop);

  // "Initialize", "SetSkin <name>", "UpdateWorldTransform", "SetAnimation <track> <name> <loop>",
  // "UpdateMesh", "SetMaterialDirty", in call order.
  std::vector<std::string> journal;

 protected:
  SkeletonRenderer() = default;
  SkeletonRenderer(const SkeletonRenderer& o)
      : skeletonDataAsset(o.skeletonDataAsset), initialSkinName(o.initialSkinName),
        startingAnimation(o.startingAnimation), startingLoop(o.startingLoop) {}
  ~SkeletonRenderer() = default;

 private:
  std::shared_ptr<const SkeletonData> data_;  // what the skeleton was built from
  std::optional<Skeleton> skeleton_;
  std::optional<SkeletonAnimationState> state_;
};

// A skeleton shown in the interface.
class SkeletonGraphic final : public MaskableGraphic, public SkeletonRenderer {
  PLAT_COMPONENT(SkeletonGraphic, MaskableGraphic, "Platform.SkeletonGraphic")

 public:
  SkeletonGraphic() = default;
  SkeletonGraphic(const SkeletonGraphic&) = default;
  // Rebuilds the mesh from the current pose.
  void UpdateMesh();
  void MarkMaterialDirty();
  int meshBuilds() const { return meshBuilds_; }

 private:
  int meshBuilds_ = 0;
};

// A skeleton in the world.
class SkeletonAnimation final : public Behaviour, public SkeletonRenderer {
  PLAT_COMPONENT(SkeletonAnimation, Behaviour, "Platform.SkeletonAnimation")

 public:
  SkeletonAnimation() = default;
  SkeletonAnimation(const SkeletonAnimation&) = default;
};

}  // namespace plat
