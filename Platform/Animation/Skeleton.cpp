/*
 * Looks up skins and animations by name, builds a skeleton and its track state from a shared data
 * asset, and journals what was asked. SkeletonRenderer forwards calls to the Skeleton and
 * SkeletonAnimationState that Initialize creates; without them, a call is only noted in the
 * journal. The current skin is a pointer into the SkeletonData, so that data has to outlive the
 * skeleton.
 */
#include "Platform/Animation/Skeleton.h"

#include "Platform/Base/Console.h"

namespace plat {

const SkeletonSkin* SkeletonData::FindSkin(std::string_view n) const {
  // An empty name never matches, even a skin whose own name is empty, so DefaultSkin gives null
  // when no default is set.
  for (const SkeletonSkin& s : skins)
    if (!n.empty() && s.name == n) return &s;
  return nullptr;
}

const SkeletonAnimationInfo* SkeletonData::FindAnimation(std::string_view n) const {
  for (const SkeletonAnimationInfo& a : animations)
    if (a.name == n) return &a;
  return nullptr;
}

const SkeletonData* SkeletonDataAsset::GetSkeletonData(bool quiet) {
  ++reads_;
  if (!data_) data_ = source;
  if (!data_ && !quiet) Console::Error("SkeletonDataAsset " + name() + ": no skeleton data");
  return data_.get();
}

bool Skeleton::SetSkin(std::string_view name) {
  if (name.empty()) {
    skin = nullptr;
    return true;
  }
  const SkeletonSkin* s = data->FindSkin(name);
  if (!s) return false;
  skin = s;
  return true;
}

const TrackEntry* SkeletonAnimationState::SetAnimation(int track, std::string_view animation, bool loop) {
  if (track < 0 || !data_->FindAnimation(animation)) return nullptr;
  const auto i = static_cast<std::size_t>(track);
  // Lower tracks stay empty: setting track 2 on a fresh state makes three slots, and GetCurrent(0)
  // still returns null. Growing can move the entries, so pointers returned earlier may dangle.
  if (tracks_.size() <= i) tracks_.resize(i + 1);
  tracks_[i] = TrackEntry{std::string(animation), loop};
  return &*tracks_[i];
}

const TrackEntry* SkeletonAnimationState::GetCurrent(int track) const {
  if (track < 0 || static_cast<std::size_t>(track) >= tracks_.size() || !tracks_[static_cast<std::size_t>(track)])
    return nullptr;
  return &*tracks_[static_cast<std::size_t>(track)];
}

void SkeletonRenderer::Initialize(bool overwrite) {
  journal.push_back(overwrite ? "Initialize overwrite" : "Initialize");
  if (valid() && !overwrite) return;
  // The old pose and tracks go before the data is fetched, so a failed overwrite leaves valid()
  // false.
  skeleton_.reset();
  state_.reset();
  const SkeletonData* d = skeletonDataAsset ? skeletonDataAsset->GetSkeletonData(false) : nullptr;
  if (!d) {
    data_.reset();
    return;
  }
  // Keep the data alive as long as the skeleton that points into it, even if the asset clears it.
  data_ = skeletonDataAsset->source;
  skeleton_.emplace(*data_);
  state_.emplace(*data_);
  // Goes to the skeleton directly, so the journal gets no SetSkin entry; an unknown name leaves
  // the skin null.
  skeleton_->SetSkin(initialSkinName);
  if (!startingAnimation.empty()) state_->SetAnimation(0, startingAnimation, startingLoop);
}

bool SkeletonRenderer::SetSkin(std::string_view name) {
  journal.push_back("SetSkin " + std::string(name));
  return skeleton_ && skeleton_->SetSkin(name);
}

void SkeletonRenderer::UpdateWorldTransform() {
  journal.push_back("UpdateWorldTransform");
  if (skeleton_) skeleton_->UpdateWorldTransform();
}

const TrackEntry* SkeletonRenderer::SetAnimation(int track, std::string_view animation, bool loop) {
  journal.push_back("SetAnimation " + std::to_string(track) + " " + std::string(animation) + (loop ? " loop" : " once"));
  return state_ ? state_->SetAnimation(track, animation, loop) : nullptr;
}

void SkeletonGraphic::UpdateMesh() {
  journal.push_back("UpdateMesh");
  ++meshBuilds_;
  SetVerticesDirty();
}

void SkeletonGraphic::MarkMaterialDirty() {
  journal.push_back("SetMaterialDirty");
  SetMaterialDirty();
}

}  // namespace plat
