#pragma once
// Small static helpers the game-rules module calls by name (a script cannot easily take engine
// values apart, walk the scene or run geometry), and the few the map and the armies share: the
// separators of the level-delimited data string, the server-tick countdown, the live zoom
// measure, angles, viewport tests and path smoothing. Main thread only.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Math/Color.h"
#include "Platform/Math/Ray.h"
#include "Platform/Math/Rect.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Math/Vector3.h"
#include "Platform/Math/Vector4.h"
#include "Platform/Runtime/Value.h"

namespace plat {
class Camera;
class RenderTexture;
class Sprite;
class Component;
class GameObject;
class Transform;
}  // namespace plat

namespace Client {

class Common {
 public:
  // ---- the level-delimited data string ----
  static const std::array<char, 1> DATA_DELIMITER_LEVEL_0, DATA_DELIMITER_LEVEL_1, DATA_DELIMITER_LEVEL_2,
      DATA_DELIMITER_LEVEL_3, DATA_DELIMITER_LEVEL_4;

  // ---- server tick: seconds left in the current tick ----
  static float s_ticktick;
  // Smallest corner, in degrees, that SmoothTroopLine rounds.
  static float m_smooth_angle;
  // The module passes the time to the next tick in milliseconds.
  static void SyncTickS(float TickInterval);
  // Once per frame: minus the unscaled step, plus whole seconds until it is not negative (one
  // second is not enough after a frame longer than a second, e.g. back from the background).
  static void AdvanceTick();

  // ---- live zoom measure (0 without a world camera or main camera) ----
  static float GetLodDistance();
  static float GetCameraFov();
  static float GetCameraDist();
  // The previous-frame LOD distance of the level-of-detail manager (0 without one).
  static float GetPreviousLodDistance();

  // ---- angles and directions ----
  // Unsigned angle (0..180) when from.x <= to.x, else 360 minus it.
  static float GetAngle360(plat::Vector3 from, plat::Vector3 to);
  static float GetAngle360(plat::Vector2 from, plat::Vector2 to);
  static plat::Vector2 RadianToVector2(float radian);  // (sin r, cos r)
  static plat::Vector2 DegreeToVector2(float degree);

  // ---- geometry and viewport ----
  // The plane's points under the viewport corners (0,0), (1,0), (1,1), (0,1); a ray that misses
  // takes the hit of its reversed ray, else (0,0,0).
  static std::array<plat::Vector3, 4> GetCameraCornors(const plat::Camera& camera, const plat::Plane& plane);
  static bool GetRayPlaneIntersection(const plat::Plane& plane, const plat::Ray& ray, plat::Vector3& out);
  static plat::Vector3 CalcRayEnterPos(const plat::Ray& ray, float enter);
  static plat::Vector3 WorldToViewportPoint(const plat::Camera* camera, plat::Vector3 pos);
  // -border < v.x < 1 + border and the same for y, and in front of the camera; the main camera
  // when none is given (false without one).
  static bool IsInViewPort(const plat::Camera* camera, plat::Vector3 pos, float border);
  static bool IsInViewPort2D(const plat::Camera* camera, float x, float y, float border);
  static bool IsInViewPort2DS(const plat::Camera* camera, float x, float y, std::string_view name);
  // Per axis: trunc(pos / tile_width) * tile_width + tile_width / 2 (toward zero, so the cell
  // around 0 is twice as wide; callers keep positions non-negative).
  static plat::Vector2 GetCenterByPos(plat::Vector2 pos, float tile_width);
  static bool RectLeftBottomContains(const plat::Rect& rect, plat::Vector2 point);

  // ---- paths ----
  static std::vector<plat::Vector2> SmoothTroopLine(const std::vector<plat::Vector2>& path, float smooth_distance);
  static std::vector<plat::Vector2> SmoothLine(const std::vector<plat::Vector2>& path, float smooth_distance,
                                               int iterate, int iterated_times);

  // ---- scene objects ----
  static void SetObjectPos(plat::GameObject* obj, plat::Vector3 pos);
  static plat::Vector3 GetObjectPos(plat::GameObject* obj);
  static void SetObjectLocalPos(plat::GameObject* obj, plat::Vector3 pos);
  static plat::Vector3 GetObjectLocalPos(plat::GameObject* obj);
  static void SetObjectLocalScale(plat::GameObject* obj, plat::Vector3 scale);
  static plat::Vector3 GetObjectLocalScale(plat::GameObject* obj);
  static void SetObjectLocalEulerAngles(plat::GameObject* obj, plat::Vector3 angles);
  static plat::Vector3 GetObjectLocalEulerAngles(plat::GameObject* obj);
  static void SetComponentPos(plat::Component* c, plat::Vector3 pos);
  static plat::Vector3 GetComponentPos(plat::Component* c);
  static plat::Transform* FindInParent(plat::Transform* t, std::string_view name);
  static plat::GameObject* FindObjectChildObj(plat::GameObject* obj, std::string_view pathName);
  static std::vector<plat::GameObject*> GetChildrenByNamePrefix(plat::GameObject* obj, std::string_view namePrefix);
  static plat::GameObject* GetChildrenByName(plat::GameObject* obj, std::string_view name);
  static std::string GetObjectPath(plat::GameObject* obj);
  // Every direct child to the asset service's Destroy (plain destroy without one); the children
  // are taken first, so a child that leaves at once does not make the walk skip the next.
  static void DestroyAllChildObj(plat::GameObject* obj);
  // World position kept.
  static void SetParent(plat::GameObject* obj, plat::GameObject* parent);
  // Adds v to the anchored x of every direct child's rect.
  static void AdaptPos(plat::GameObject* obj, float v);
  static plat::Vector3 GetColliderWorldPos(plat::GameObject* obj);
  static void GetRectTransformSizeDelta(plat::GameObject* rect, float& x, float& y);
  static void GetScreenSize(int& w, int& h);

  // ---- values for the script side ----
  static void UnpackVector2(plat::Vector2 v, float& x, float& y);
  static void UnpackVector3(plat::Vector3 v, float& x, float& y, float& z);
  static void UnpackVector4(plat::Vector4 v, float& x, float& y, float& z, float& w);
  // Invariant culture: blanks around, a sign, ',' groups, a decimal point, an exponent, "NaN",
  // "Infinity"; anything else is NaN.
  static double ToNumber(std::string_view text);
  static bool IsNaN(double v);
  static bool IsNaN(float v);
  static bool CastLuaBool(const plat::Value& v);
  static plat::Color RGBAToColor(std::uint32_t rgba);
  // Cut to 32 bits as the integer part taken modulo 2^32 (a negative number wraps); NaN and
  // infinities are 0.
  static plat::Color RGBAToColor(double rgba);
  static plat::Color RGBToColor(std::uint32_t rgb);
  static plat::Color RGBToColor(double rgb);
  // Each channel clamped to 0..1, times 255, cut toward zero.
  static void ColorToRGBA(plat::Color c, std::uint32_t& r, std::uint32_t& g, std::uint32_t& b, std::uint32_t& a);

  // ---- time, device and text ----
  // Milliseconds since 1970 of the device's local clock (local time, not UTC), as the module
  // expects; currentTimeMillisUtc is the plain epoch time.
  static std::int64_t currentTimeMillis();
  static std::int64_t currentTimeMillisUtc();
  static float RealtimeSinceStartup();
  static float GetRealtimeSinceStartup();
  static float GetUnscaledDeltaTime();
  static std::string GetAppVer();
  // Every U+1F000..U+1F7FF and U+FFFD replaced.
  static std::string RemoveEmoji(std::string_view msg, std::string_view replaceStr);
  // Every emoji sequence (modifiers, joiners, variation selectors, flags, keycaps) replaced; then,
  // unless subLength is -1, cut to at most subLength UTF-16 units, never inside a pair (any other
  // negative length is 0).
  static std::string RemoveEmojiV2(std::string_view msg, std::string_view replaceStr, int subLength);
  // Deletes the numbered sub-folders of `targetfolder` not above `curresnum`. Only inside the
  // persistent data folder; a link is removed, never followed; a bad number deletes nothing.
  static void RemovePreDlcFolder(std::string_view curresnum, std::string_view targetfolder);
  static void PrintDictionary(const std::map<int, int>& dict);
  // Renders `camera` once into a target of `wh` whole pixels and reads the pixels of (pos, wh)
  // into an RGB texture (Client::Texture) shown by the returned sprite, "Screenshot_<ms>"; pixels
  // outside the target read black. Null without a camera or for an empty size. `mode` is unused.
  static std::shared_ptr<plat::Sprite> ScreenShot(plat::Camera* camera, plat::Vector2 pos, plat::Vector2 wh, int mode);
  // The render target while ScreenShot runs.
  static std::shared_ptr<plat::RenderTexture> rt;
  static void BeginSample(std::string_view) {}
  static void EndSample() {}
  static void MySqlLog(std::string_view) {}
  static void EditorWriteResourceImage(const std::vector<plat::Color>&, int, int, std::string_view) {}
};

class ColorExtend {
 public:
  // Component-wise mean; (0,0,0,0) for no colours.
  static plat::Color AverageColor(const std::vector<plat::Color>& colors);
};

}  // namespace Client
