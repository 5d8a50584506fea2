/*
 * Builds window records and describes them to the runtime's reflection, so that script code can
 * construct and edit them like native code. Native callers and the reflected constructors both end
 * in UIInfo::Make, so a positive id is registered the same way on either path. The setters return
 * the record itself and can be chained after construction.
 */
#include "Tavorine/Services/UI/UIInfo.h"

#include "Platform/Runtime/TypeBuilder.h"
#include "Tavorine/Services/UI/GameView.h"
#include "Tavorine/Services/UI/ViewBinder.h"

namespace Tavorine {

std::map<std::int32_t, std::shared_ptr<UIInfo>> UIInfo::UIInfoDic;

// Reads the name from the enum's reflected description, so a layer left out of its PLAT_ENUM list
// gets an empty name and InitUIRoot cannot find its container.
std::string_view UILayerName(UILayer layer) {
  const plat::EnumValue* v = plat::TypeOf<UILayer>().FindEnum(static_cast<std::int64_t>(layer));
  return v ? std::string_view(v->name) : std::string_view();
}

void UIViewInfo::Reflect(plat::TypeBuilder<UIViewInfo>& t) {
  t.Field("viewType", &UIViewInfo::viewType)
      .Field("layer", &UIViewInfo::layer)
      .Field("addMode", &UIViewInfo::addMode)
      .Field("closeMode", &UIViewInfo::closeMode)
      .Constructor<UIViewType, UILayer, UIAddMode, UICloseMode>();
}

std::shared_ptr<UIInfo> UIInfo::Make(std::string assetName, const plat::Type* viewClass,
                                     std::shared_ptr<UIViewInfo> info, EnumMaskStatus maskStatus,
                                     std::vector<std::shared_ptr<UIInfo>> uiInfos, std::int32_t uiId,
                                     std::int32_t group, bool isCheckPop, bool canAndroidBack) {
  auto r = std::make_shared<UIInfo>();
  r->assetName = std::move(assetName);
  r->viewClass = viewClass;
  r->info = std::move(info);
  r->maskStatus = maskStatus;
  r->linkUI = std::move(uiInfos);
  r->uiId = uiId;
  r->group = group;
  r->isJumpPopCheck = isCheckPop;
  r->CanAndroidBack = canAndroidBack;
  // The dictionary owns a registered record until another one takes its id; a record with id 0 or
  // below lives only as long as its other holders.
  if (uiId > 0) UIInfoDic[uiId] = r;
  return r;
}

// An empty argument leaves the current sound in place. The record must already be owned by a
// shared_ptr, as one from Make is, because shared_from_this throws otherwise.
std::shared_ptr<UIInfo> UIInfo::SetSoundAssetName(const std::string& openSound, const std::string& closeSound) {
  if (!openSound.empty()) OpenSound = openSound;
  if (!closeSound.empty()) CloseSound = closeSound;
  return shared_from_this();
}

std::shared_ptr<UIInfo> UIInfo::SetMute() {
  autoPlayUISound = false;
  return shared_from_this();
}

std::string UIInfo::ViewClassName() const { return viewClass ? viewClass->FullName() : "(no view class)"; }

std::string UIInfo::ToString() const { return "UIInfo(" + assetName + ", " + ViewClassName() + ")"; }

namespace {

// The constructor of the record by argument count (3 to 9), as the module calls it.
void AddConstructors(plat::TypeBuilder<UIInfo>& t) {
  using plat::Value;
  // The order must match the parameters of UIInfo::Make, since the loop below takes the first n
  // entries as the signature with n arguments.
  const plat::Type* kinds[] = {&plat::TypeOf<std::string>(),
                               &plat::Object::StaticType(),  // a type descriptor
                               &UIViewInfo::StaticType(),
                               &plat::TypeOf<EnumMaskStatus>(),
                               &plat::Object::StaticType(),  // a list of records
                               &plat::TypeOf<std::int32_t>(),
                               &plat::TypeOf<std::int32_t>(),
                               &plat::TypeOf<bool>(),
                               &plat::TypeOf<bool>()};
  // One constructor is added per argument count. With n = 3 the signature is asset name, view
  // class and view info, and the lambda fills in the other six values.
  for (std::size_t n = 3; n <= 9; ++n) {
    plat::Constructor c;
    for (std::size_t i = 0; i < n; ++i) c.params.push_back({{}, kinds[i]});
    c.create = [](std::span<const Value> a) -> Value {
      const auto* type = a[1].As<const plat::Type*>();
      std::vector<std::shared_ptr<UIInfo>> links;
      // A missing or null list gives a record without linked children.
      if (a.size() > 4 && !a[4].IsNull()) links = a[4].As<std::vector<std::shared_ptr<UIInfo>>>();
      // These fallbacks repeat Make's default arguments and must change with them. The last flag
      // is true when absent: with eight arguments a.size() <= 8 holds and a[8] is not read.
      return Value(UIInfo::Make(a[0].As<std::string>(), type, a[2].As<std::shared_ptr<UIViewInfo>>(),
                        a.size() > 3 ? a[3].As<EnumMaskStatus>() : EnumMaskStatus::kNone, std::move(links),
                        a.size() > 5 ? a[5].As<std::int32_t>() : 0, a.size() > 6 ? a[6].As<std::int32_t>() : 0,
                        a.size() > 7 && a[7].As<bool>(), a.size() <= 8 || a[8].As<bool>()));
    };
    t.Descriptor().AddConstructor(std::move(c));
  }
}

}  // namespace

void UIInfo::Reflect(plat::TypeBuilder<UIInfo>& t) {
  t.StaticField("UIInfoDic", &UIInfo::UIInfoDic)
      .Field("assetName", &UIInfo::assetName)
      .Field("info", &UIInfo::info)
      .Field("uiId", &UIInfo::uiId)
      .Field("group", &UIInfo::group)
      .Field("viewClass", &UIInfo::viewClass)
      .Field("View", &UIInfo::View)
      .Field("gameView", &UIInfo::gameView)
      .Field("uiObj", &UIInfo::uiObj)
      .Field("autoPlayUISound", &UIInfo::autoPlayUISound)
      .Field("OpenSound", &UIInfo::OpenSound)
      .Field("CloseSound", &UIInfo::CloseSound)
      .Field("maskObj", &UIInfo::maskObj)
      .Field("maskStatus", &UIInfo::maskStatus)
      .Field("isJumpPopCheck", &UIInfo::isJumpPopCheck)
      .Field("linkUI", &UIInfo::linkUI)
      .Property("ParentUI", &UIInfo::ParentUI)
      .Field("CanAndroidBack", &UIInfo::CanAndroidBack);
  t.Method("SetSoundAssetName", &UIInfo::SetSoundAssetName);
  t.Method("SetMute", &UIInfo::SetMute);
  AddConstructors(t);
}

}  // namespace Tavorine
