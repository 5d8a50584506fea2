#pragma once
// The client's static facade: cached manager accessors, formatting of numbers, times and texts,
// colours and small camera geometry. The game-rules module calls the bound members by name as
// statics of "Client.ClientUtils". Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Base/Lifetime.h"
#include "Platform/Math/Color.h"
#include "Platform/Math/Ray.h"
#include "Platform/Math/Rect.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Runtime/DateTime.h"

namespace plat {
class Animator;
class Camera;
class Component;
class ContentSizeFitter;
class GameObject;
class SkeletonAnimation;
class SkeletonDataAsset;
class SkeletonGraphic;
class Slider;
class SpriteRenderer;
class Text;
class Transform;
class Type;
class Value;
}
namespace Tavorine {
class IAsset;
}

namespace Client {

class LanguageText;
class LevelDetailManager;
class PolygonImage;
class MapManager;

class ClientUtils {
 public:
  // ---- manager access ----
  // The scene's level-of-detail manager, made on first use. The reference is weak: after a scene
  // change it is looked up (or made) again; ClearCore leaves it alone.
  static LevelDetailManager* lodManager();
  // The cached manager if it still lives, never making one (for unregistering at teardown).
  static LevelDetailManager* lodManagerIfAlive() { return s_lodManager.get(); }
  // The scene's map manager, made on first use and cached until ClearCore; a cached one that a
  // scene change destroyed is looked up (or made) again.
  static MapManager* mapManager();
  // Forgets the cached managers (not lodManager).
  static void ClearCore();

  // ---- preloading ----
  using ObjectMap = std::map<std::string, plat::GameObject*>;
  using HandleMap = std::map<std::string, std::shared_ptr<Tavorine::IAsset>>;
  // Loads the object templates in order, tied to `owner`; each arrives under its own object name.
  // The callback comes once every name has answered (a failed one is logged as "asset load
  // fail :<name>" and counted), at once for an empty list; never once the owner is gone.
  static void PreLoadRes(plat::GameObject* owner, const std::vector<std::string>& names,
                         std::function<void(const ObjectMap&)> callback);
  // The same, collecting the handles.
  static void PreLoadResHandles(plat::GameObject* owner, const std::vector<std::string>& names,
                                std::function<void(const HandleMap&)> callback);

  // ---- scene tree and effects ----
  // The direct path lookup first, else depth-first over the children in order.
  static plat::GameObject* FindDeepChild(plat::GameObject* obj, std::string_view name);
  // Every node of the subtree (the object itself and inactive ones included) with that name, in
  // pre-order. Returns the one shared list: the next call overwrites it.
  static const std::vector<plat::GameObject*>& FindDeepMulChild(plat::GameObject* obj, std::string_view name);
  // Every child through the asset service's Destroy, last first; true when there were children.
  static bool DestroyAllChild(plat::GameObject* node);
  // Instantiates the effect through the asset service, names it, puts it under `parent` at the
  // origin with scale one, calls back; with `autoremove` destroys it after `removeTime` seconds of
  // game time if it still exists.
  static void UIAddEffect(const std::string& effectName, plat::GameObject* parent,
                          std::function<void(plat::GameObject*)> callback, bool autoremove, float removeTime);
  static void AddEffect(const std::string& effectName, plat::Vector3 position,
                        std::function<void(plat::GameObject*)> callback);
  static plat::GameObject* GetEffect(std::string_view effectName, plat::GameObject* parent);

  // ---- sprites and skeletons ----
  // Loads the sprite onto the image unless it already shows or awaits that name (then only the
  // callback runs, at once); an empty name does nothing. The last request wins: an earlier load
  // arriving after a later request neither sets its sprite nor calls back.
  static void LoadSprite(PolygonImage* image, const std::string& assetname, bool isNativeSize,
                         std::function<void()> Callback);
  // Loads at once, without the name check; the callback runs before the sprite is set.
  static void LoadSprite(plat::SpriteRenderer* renderer, const std::string& assetname, std::function<void()> Callback);
  // Loads skeleton data and puts it on the component with its default skin, then calls back
  // (also when the asset was no skeleton data: the component keeps its old data).
  static void LoadSkeletonAnim(plat::SkeletonGraphic* graphic, const std::string& assetname,
                               std::function<void()> Callback);
  static void LoadSkeletonAnim(plat::SkeletonAnimation* skeleton, const std::string& assetname,
                               std::function<void()> Callback);
  // New skeleton data on a component, with `skin` (empty: the data's default skin, else its
  // first); the component, or null when it is gone.
  static plat::SkeletonGraphic* ChangeSkeletonUI(plat::SkeletonGraphic* graphic,
                                                 const std::shared_ptr<plat::SkeletonDataAsset>& data,
                                                 const std::string& skin);
  static plat::SkeletonAnimation* ChangeSkeletonWorld(plat::SkeletonAnimation* skeleton,
                                                      const std::shared_ptr<plat::SkeletonDataAsset>& data,
                                                      const std::string& skin);
  static void PlaySkeletonAnim(plat::SkeletonGraphic* graphic, const std::string& initSkinName,
                               const std::string& amname, bool isLoop);
  // Sets the bar's value and shows the full or the partial bar sprite on its fill.
  static void SetPro(float value, plat::Slider* slider);

  // ---- layout, animation and diagnostics ----
  // Enables component `type` on the first nCount children of `node` and disables it on the
  // others; children without one are skipped.
  static void ShowChild(plat::Transform* node, int nCount, const plat::Type& type);
  template <class T>
  static void ShowChild(plat::Transform* node, int nCount) {
    ShowChild(node, nCount, T::StaticType());
  }
  static void UIReLayout(plat::GameObject* obj);
  static void UIReLayout(plat::Component* widget);
  // Rebuilds now, then per axis the minimum size under "minimum size" fitting, else the
  // preferred size.
  static plat::Vector2 GetPreferredSize(plat::ContentSizeFitter* fitter);
  static void PlayUIAnimation(plat::Animator* animator, const std::string& stateName);
  // Seconds of the first clip of that name (or at that index) of the animator's controller; 0
  // for none or a missing animator.
  static float GetAnimationLength(plat::Animator* animator, std::string_view clipName);
  static float GetAnimationLength(plat::Animator* animator, int index);
  // "<name>  <JSON of obj>" on the console, unless obj is null.
  static void Print(const plat::Value& obj, std::string_view name);
  static std::string ToJson(const plat::Value& obj);
  static void TranslatorSDK(LanguageText*) {}

  // ---- texts and colours on widgets ----
  // Shows `content` on the label, cut by three characters at a time until it fits the label's
  // width, the cut text then shown through text 300250.
  static void FormatBeyondText(LanguageText* targetText, std::string content);
  static void TextSetColor(plat::Text* label, std::string_view rgb);
  static void TextSetColor(plat::Text* label, plat::Color c);
  static void ImageSetColor(PolygonImage* image, std::string_view rgb);
  static void ImageSetColor(plat::SpriteRenderer* renderer, std::string_view rgb);

  // ---- numbers ----
  // "{i}" replaced by arr[i] for i below both the count and 11; later values are ignored.
  static std::string SafeFormat(std::string str, const std::vector<int>& arr);
  // Below 1000 (and every negative number) grouped digits; else one truncated decimal and the
  // magnitude suffix: 1234 -> "1.2K", 1000000 -> "1.0M".
  static std::string CurrencyFormat(std::int64_t number);
  static std::string FormatComma(std::int64_t num);
  static int NumberSymbol(float n) { return n < 0 ? -1 : 1; }
  // "+12.5%" -> 0.125; unparsable or zero -> 0.
  static double PerctangleToDecimal(std::string_view perc);
  // Decimal text (blanks, a sign, a decimal point, ',' groups); 0 when it is none.
  static double ConvertToDecimal(std::string_view value);
  // data x 100 with `dotafer` decimals and no "%": 0.125, 1 -> "12.5".
  static std::string FormatDecimal(double data, int dotafer);
  // Truncated to hundredths, two decimals: 1.239 -> "1.23".
  static std::string FormatF2(float value);

  // ---- durations (seconds) ----
  static std::string FormatCountDown(int num);
  static std::string FormatTime(int num);
  static std::string FormatTimeCityBuff(int num);
  // With the custom duration format of text 300236 (and text 300138 from a day on). A format
  // that is not a valid duration format raises plat::FormatError.
  static std::string FormatTimeSplit(int num);
  static std::string FormatTimeTroop(int num);
  static std::string FormatTimeUpgrad(int num, bool isFull);
  // Calendar days from departure to arrival, plus 1.
  static int TimeSpanDays(const plat::DateTime& departure, const plat::DateTime& arrival);
  // A duration in a custom format: d..dddddddd, h/hh, m/mm, s/ss, f.. and F.. (up to 7), '\' and
  // quoted literals, '%' before a single specifier; "c" is the constant form. FormatError else.
  static std::string FormatTimeSpan(plat::TimeSpan span, std::string_view format);
  static plat::TimeSpan m_formatTimeSpan;

  // ---- texts (UTF-8) ----
  static int SubStringGetTotalIndex(std::string_view str);
  // Characters startIndex..endIndex, 1-based and inclusive; negative counts from the end; end 0
  // is to the end.
  static std::string SubStringUTF8(std::string_view str, int startIndex, int endIndex);
  static int SubStringGetByteCount(std::string_view bytes, int index);
  static int SubStringGetTrueIndex(std::string_view bytes, int index);
  // Every "<...>" on one line removed (the shortest run from '<' to the next '>').
  static std::string ClearRichText(std::string_view txt);

  // ---- colours ----
  // "#RGB", "#RRGGBB", "#RGBA", "#RRGGBBAA" or a colour name; (0, 0, 0, 0) when it does not parse.
  static plat::Color StringToHtmlColor(std::string_view rgb);
  // Six (eight) hex digits; fewer, or other characters, raise plat::FormatError.
  static plat::Color HexRGBToColor(std::string_view hex);
  static plat::Color HexRGBAToColor(std::string_view hex);

  // ---- geometry ----
  static plat::Vector2 GetCenterByPos(plat::Vector2 pos, float tile_width);
  static bool RectLeftBottomContains(const plat::Rect& rect, plat::Vector2 point);
  static std::array<plat::Vector3, 4> GetCameraCornors(const plat::Camera& camera, const plat::Plane& plane);
  // The segment against the circle of squared radius Radius2; misses keep (65536, 65536).
  static bool LineInterCircle(plat::Vector2 ptStart, plat::Vector2 ptEnd, plat::Vector2 ptCenter, double Radius2,
                              plat::Vector2& ptInter1, plat::Vector2& ptInter2);

 private:
  static plat::Weak<LevelDetailManager> s_lodManager;
  static plat::Weak<MapManager> s_mapManager;
  static std::vector<plat::GameObject*> trans_list;
};

}  // namespace Client
