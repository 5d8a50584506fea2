// ClientUtils: sprites and skeleton data loaded onto widgets and scene objects.
#include <mutex>

#include "Client/Toolkit/Masks/PolygonImage.h"
#include "Client/World/ClientUtils.h"
#include "Platform/Animation/Skeleton.h"
#include "Platform/Base/Console.h"
#include "Platform/Render/SpriteRenderer.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Selectable.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"

namespace Client {

namespace {
// Taken around the name check and the request of the image variant only; every call runs on the
// main thread, so it never waits. Recursive: a load answered at once may call back into here.
std::recursive_mutex loadLock;

using Handle = std::shared_ptr<Tavorine::IAsset>;

// The sprite of a handle, kept alive by the handle.
std::shared_ptr<plat::Sprite> SpriteOf(const Handle& h) {
  plat::Sprite* s = h ? h->asset<plat::Sprite>() : nullptr;
  return s ? std::shared_ptr<plat::Sprite>(h, s) : nullptr;
}
std::shared_ptr<plat::SkeletonDataAsset> SkeletonOf(const Handle& h) {
  plat::SkeletonDataAsset* s = h ? h->asset<plat::SkeletonDataAsset>() : nullptr;
  return s ? std::shared_ptr<plat::SkeletonDataAsset>(h, s) : nullptr;
}
// What a handle holds when it is not what was asked for (its text for the log), or null.
const plat::Object* OtherAsset(const Handle& h) {
  if (!h) return nullptr;
  if (auto* o = h->asset<plat::EngineObject>()) return o;
  return h->asset<plat::GameObject>();
}

std::shared_ptr<Tavorine::IAssetService> Assets(const std::string& assetname) {
  auto assets = Tavorine::CoreUtils::assetService();
  if (!assets) plat::Console::Error("ClientUtils: no asset service to load " + assetname);
  return assets;
}

void Call(const std::function<void()>& cb) {
  if (cb) cb();
}

template <class Component, class Apply>
void LoadSkeleton(Component* target, const std::string& assetname, std::function<void()> callback, Apply apply) {
  auto assets = Assets(assetname);
  if (!assets || !target) return;
  plat::Weak<Component> weak = plat::MakeWeak(target);
  assets->LoadAssetAsync(
      assetname, Tavorine::AssetType::Of<plat::SkeletonDataAsset>(),
      [weak, assetname, callback = std::move(callback), apply](const Handle& h) {
        if (!h) {
          plat::Console::Info("找不到资源" + assetname);
          return;
        }
        if (auto data = SkeletonOf(h))
          apply(weak.get(), data);
        else
          plat::Console::Info("找不到资源2" + assetname);
        Call(callback);
      },
      target->gameObject());
}

// The bar's fill image, when the bar has one.
plat::Image* FillImage(plat::Slider* slider) {
  plat::RectTransform* fill = slider ? slider->fillRect.get() : nullptr;
  return fill ? fill->gameObject()->GetComponent<plat::Image>() : nullptr;
}
}  // namespace

void ClientUtils::LoadSprite(PolygonImage* image, const std::string& assetname, bool isNativeSize,
                             std::function<void()> Callback) {
  std::lock_guard<std::recursive_mutex> lock(loadLock);
  if (assetname.empty() || !image) return;
  if (image->assetName == assetname) {
    // Shown or on its way already.
    Call(Callback);
    return;
  }
  auto assets = Assets(assetname);
  if (!assets) return;
  image->assetName = assetname;
  plat::Weak<PolygonImage> weak = plat::MakeWeak(image);
  assets->LoadAssetAsync(
      assetname, Tavorine::AssetType::Of<plat::Sprite>(),
      [weak, assetname, isNativeSize, Callback = std::move(Callback)](const Handle& h) {
        if (!h) {
          plat::Console::Error("找不到资源" + assetname);
          return;
        }
        PolygonImage* img = weak.get();
        if (!img) {
          plat::Console::Warning("物件已经被销毁了" + assetname);
          return;
        }
        if (auto sprite = SpriteOf(h)) {
          if (img->assetName != assetname) return;  // a later request took the image
          img->sprite = std::move(sprite);
          img->SetAllDirty();
          if (isNativeSize) img->SetNativeSize();
        } else if (const plat::Object* other = OtherAsset(h)) {
          plat::Console::Error("找不到资源2" + assetname + "\t" + other->ToString());
        } else {
          plat::Console::Error("找不到资源3" + assetname);
        }
        Call(Callback);
      },
      image->gameObject());
}

void ClientUtils::LoadSprite(plat::SpriteRenderer* renderer, const std::string& assetname,
                             std::function<void()> Callback) {
  auto assets = Assets(assetname);
  if (!assets || !renderer) return;
  plat::Weak<plat::SpriteRenderer> weak = plat::MakeWeak(renderer);
  assets->LoadAssetAsync(
      assetname, Tavorine::AssetType::Of<plat::Sprite>(),
      [weak, assetname, Callback = std::move(Callback)](const Handle& h) {
        if (!h) {
          plat::Console::Info("找不到资源" + assetname);
          return;
        }
        plat::SpriteRenderer* r = weak.get();
        if (!r) {
          plat::Console::Warning("物件已经被销毁了" + assetname);
          return;
        }
        auto sprite = SpriteOf(h);
        if (!sprite) {
          plat::Console::Info("找不到资源2" + assetname);
          return;
        }
        // The caller is told first and sees the old sprite (as the module expects).
        Call(Callback);
        if ((r = weak.get())) r->sprite = std::move(sprite);
      },
      renderer->gameObject());
}

void ClientUtils::LoadSkeletonAnim(plat::SkeletonGraphic* graphic, const std::string& assetname,
                                   std::function<void()> Callback) {
  LoadSkeleton(graphic, assetname, std::move(Callback),
               [](plat::SkeletonGraphic* g, const std::shared_ptr<plat::SkeletonDataAsset>& d) {
                 ChangeSkeletonUI(g, d, {});
               });
}

void ClientUtils::LoadSkeletonAnim(plat::SkeletonAnimation* skeleton, const std::string& assetname,
                                   std::function<void()> Callback) {
  LoadSkeleton(skeleton, assetname, std::move(Callback),
               [](plat::SkeletonAnimation* s, const std::shared_ptr<plat::SkeletonDataAsset>& d) {
                 ChangeSkeletonWorld(s, d, {});
               });
}

namespace {
// The skin to show: the one asked for, else the data's default, else its first.
std::string PickSkin(const plat::SkeletonData& d, const std::string& skin) {
  if (!skin.empty()) return skin;
  if (const plat::SkeletonSkin* s = d.DefaultSkin()) return s->name;
  return d.skins.empty() ? std::string() : d.skins.front().name;
}

// The shared steps; false when the data holds no skeleton (the component keeps its old data).
bool PutSkeleton(plat::SkeletonRenderer& r, const std::shared_ptr<plat::SkeletonDataAsset>& data,
                 const std::string& skin) {
  if (!data) return false;
  const plat::SkeletonData* d = data->GetSkeletonData(true);
  if (!d) d = data->GetSkeletonData(true);
  if (!d) {
    plat::Console::Error("ClientUtils: " + data->name() + " holds no skeleton data");
    return false;
  }
  r.skeletonDataAsset = data;
  const std::string name = PickSkin(*d, skin);
  r.Initialize(true);
  r.SetSkin(name);
  r.initialSkinName = name;
  r.UpdateWorldTransform();
  return true;
}
}  // namespace

plat::SkeletonGraphic* ClientUtils::ChangeSkeletonUI(plat::SkeletonGraphic* graphic,
                                                     const std::shared_ptr<plat::SkeletonDataAsset>& data,
                                                     const std::string& skin) {
  if (!graphic || !graphic->gameObject()) return nullptr;
  // The data the graphic showed until now is read again when it is next used.
  if (graphic->skeletonDataAsset) graphic->skeletonDataAsset->Clear();
  if (PutSkeleton(*graphic, data, skin)) graphic->UpdateMesh();
  return graphic;
}

plat::SkeletonAnimation* ClientUtils::ChangeSkeletonWorld(plat::SkeletonAnimation* skeleton,
                                                          const std::shared_ptr<plat::SkeletonDataAsset>& data,
                                                          const std::string& skin) {
  if (!skeleton || !skeleton->gameObject()) return nullptr;
  PutSkeleton(*skeleton, data, skin);
  return skeleton;
}

void ClientUtils::PlaySkeletonAnim(plat::SkeletonGraphic* graphic, const std::string& initSkinName,
                                   const std::string& amname, bool isLoop) {
  if (!graphic) return;
  // The starting animation is compared with the skin name, as the module has always had it.
  const bool differs = graphic->startingAnimation != initSkinName;
  graphic->initialSkinName = initSkinName;
  if (differs) graphic->startingAnimation.clear();
  graphic->Initialize(true);
  if (differs) graphic->SetAnimation(0, amname, isLoop);
  graphic->MarkMaterialDirty();
}

void ClientUtils::SetPro(float value, plat::Slider* slider) {
  if (!slider) return;
  slider->SetValue(value);
  const std::string name = value >= 1 ? "ui_common[pb_com_1000_4]" : "ui_common[pb_com_1000_2]";
  auto assets = Assets(name);
  if (!assets) return;
  plat::Weak<plat::Slider> weak = plat::MakeWeak(slider);
  assets->LoadAssetAsync(
      name, Tavorine::AssetType::Of<plat::Sprite>(),
      [weak, name](const Handle& h) {
        plat::Image* fill = FillImage(weak.get());
        auto sprite = SpriteOf(h);
        if (!sprite) {
          plat::Console::Error("找不到资源" + name);
          return;
        }
        if (!fill) return;
        fill->sprite = std::move(sprite);
        fill->SetAllDirty();
      },
      slider->gameObject());
}

}  // namespace Client
