// The skeletal-animation stand-in: data read once per load, skins and tracks by name, the
// starting animation and skin applied on initialisation.
#include <gtest/gtest.h>

#include "Platform/Animation/Skeleton.h"
#include "Platform/Scene/Engine.h"
#include "Support/ConsoleCapture.h"

namespace {

using namespace plat;

TEST(Skeleton, InitialisationAppliesTheSkinAndTheStartingAnimation) {
  PlayerLoop::Reset();
  testsupport::ConsoleCapture console;
  auto data = std::make_shared<SkeletonData>();
  data->skins = {{"default"}, {"gold"}};
  data->animations = {{"idle", 1}, {"attack", 0.4f}};
  auto asset = std::make_shared<SkeletonDataAsset>("knight", data);
  auto* s = GameObject::Create("Knight")->AddComponent<SkeletonAnimation>();
  s->Initialize(false);  // no asset: left invalid
  EXPECT_FALSE(s->valid());
  s->skeletonDataAsset = asset;
  s->initialSkinName = "gold";
  s->startingAnimation = "idle";
  s->startingLoop = true;
  s->Initialize(false);
  ASSERT_TRUE(s->valid());
  EXPECT_EQ(s->skeleton()->skin->name, "gold");
  EXPECT_EQ(s->animationState()->GetCurrent(0)->animation, "idle");
  EXPECT_TRUE(s->animationState()->GetCurrent(0)->loop);
  EXPECT_EQ(s->animationState()->GetCurrent(1), nullptr);
  // Unknown names change nothing; a second Initialize without overwrite keeps the skeleton.
  EXPECT_FALSE(s->SetSkin("silver"));
  EXPECT_EQ(s->skeleton()->skin->name, "gold");
  EXPECT_EQ(s->SetAnimation(0, "dance", false), nullptr);
  EXPECT_EQ(s->animationState()->GetCurrent(0)->animation, "idle");
  EXPECT_EQ(s->SetAnimation(-1, "idle", false), nullptr);
  ASSERT_NE(s->SetAnimation(2, "attack", false), nullptr);
  Skeleton* before = s->skeleton();
  s->Initialize(false);
  EXPECT_EQ(s->skeleton(), before);
  EXPECT_EQ(s->animationState()->GetCurrent(2)->animation, "attack");
  s->Initialize(true);  // rebuilt: back to the starting animation only
  EXPECT_EQ(s->animationState()->GetCurrent(2), nullptr);
  // The data is read once and again after Clear; the built skeleton outlives a Clear.
  EXPECT_TRUE(asset->isLoaded());
  asset->Clear();
  EXPECT_FALSE(asset->isLoaded());
  EXPECT_EQ(s->skeleton()->data->FindSkin("gold")->name, "gold");
  auto empty = std::make_shared<SkeletonDataAsset>("empty");
  EXPECT_EQ(empty->GetSkeletonData(true), nullptr);
  EXPECT_EQ(console.Count(LogType::Error, "no skeleton data"), 0);
  EXPECT_EQ(empty->GetSkeletonData(false), nullptr);
  EXPECT_EQ(console.Count(LogType::Error, "SkeletonDataAsset empty: no skeleton data"), 1);
  PlayerLoop::Reset();
}

}  // namespace
