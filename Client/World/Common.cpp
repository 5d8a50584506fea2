/*
 * Gathers static helpers for tick timing, camera zoom and visibility, geometry, path smoothing,
 * scene objects, packed colours, clocks, emoji filtering and removal of old content folders. Two
 * static fields carry state between calls: the tick phase, set by SyncTickS and moved on by
 * AdvanceTick, and the turn angle SmoothTroopLine reads. The visibility tests fall back to the
 * main camera when given none. At the end, thin adapters turn overloads, string views and raw
 * pointers into forms a script can use. Registration runs during static initialisation and binds
 * the two fields by address, so scripts and C++ share them.
 */
#include "Client/World/Common.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "Client/World/ClientUtils.h"
#include "Client/World/LevelDetailManager.h"
#include "Client/World/WorldCamera.h"
#include "Platform/App/Application.h"
#include "Platform/Base/Console.h"
#include "Platform/Physics/BoxCollider.h"
#include "Platform/Physics/Camera.h"
#include "Platform/Runtime/Text.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/Scene/Find.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Time.h"
#include "Platform/Scene/Transform.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/RectTransform.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"
#include "Tavorine/Core/Pool/ObjectPoolItem.h"

namespace Client {

using plat::Vector2;
using plat::Vector3;

// The five separators are the control characters 1 to 5, one per nesting level. They are not
// zero-terminated, and kLevel0 to kLevel4 near the end must hold the same characters.
const std::array<char, 1> Common::DATA_DELIMITER_LEVEL_0{'\x01'};
const std::array<char, 1> Common::DATA_DELIMITER_LEVEL_1{'\x02'};
const std::array<char, 1> Common::DATA_DELIMITER_LEVEL_2{'\x03'};
const std::array<char, 1> Common::DATA_DELIMITER_LEVEL_3{'\x04'};
const std::array<char, 1> Common::DATA_DELIMITER_LEVEL_4{'\x05'};
// Seconds left in the current tick. AdvanceTick counts it down and SyncTickS overwrites it from
// milliseconds, so 250 gives 0.25.
float Common::s_ticktick = 1.0f;
// Smallest turn in degrees that SmoothTroopLine rounds; flatter corners keep their point.
float Common::m_smooth_angle = 10.0f;

// ---- server tick ----

void Common::SyncTickS(float TickInterval) { s_ticktick = TickInterval * 0.001f; }

// Counts down by unscaled time, so time scaling does not slow the tick.
void Common::AdvanceTick() {
  s_ticktick -= plat::Time::unscaledDeltaTime();
  // A NaN or infinity would survive further subtraction, so the phase restarts at a full second.
  if (!std::isfinite(s_ticktick)) {
    s_ticktick = 1.0f;
    return;
  }
  // Adds as many whole seconds as needed to get back to at least 0 and keep the phase: -0.3
  // becomes 0.7, and after a long frame -2.4 becomes 0.6.
  if (s_ticktick < 0.0f) s_ticktick += std::ceil(-s_ticktick);
}

// ---- zoom measure ----

namespace {
// The scene's world camera, never made by asking: without one there is no zoom.
WorldCamera* CurrentWorldCamera() { return WorldCamera::Existing(); }
}  // namespace

// Needs both a main camera and a world camera. A result of 0 therefore also means that there is no
// zoom to report, as in the two getters that follow.
float Common::GetLodDistance() {
  if (!plat::Camera::main()) return 0.0f;
  WorldCamera* c = CurrentWorldCamera();
  return c ? c->getCurrentCameraDxf() : 0.0f;
}
float Common::GetCameraFov() {
  if (!plat::Camera::main()) return 0.0f;
  WorldCamera* c = CurrentWorldCamera();
  return c ? c->getCurrentCameraFov() : 0.0f;
}
float Common::GetCameraDist() {
  if (!plat::Camera::main()) return 0.0f;
  WorldCamera* c = CurrentWorldCamera();
  return c ? c->getCurrentCameraDist() : 0.0f;
}

// Nothing else writes a previous distance of its own: the manager's is the one callers mean.
float Common::GetPreviousLodDistance() {
  // With no manager alive the answer is 0.
  LevelDetailManager* m = ClientUtils::lodManagerIfAlive();
  return m ? m->GetPreviousLodDistance() : 0.0f;
}

// ---- angles ----

float Common::GetAngle360(Vector3 from, Vector3 to) {
  // Angle gives 0 to 180 without a side; comparing the x values picks the side. From (0,1,0) to
  // (1,0,0) is 90, and the reverse is 360 - 90 = 270.
  const float a = Vector3::Angle(from, to);
  return from.x > to.x ? 360.0f - a : a;
}
float Common::GetAngle360(Vector2 from, Vector2 to) {
  const float a = Vector2::Angle(from, to);
  return from.x > to.x ? 360.0f - a : a;
}
// Sine goes to x and cosine to y, so angles start at the +y axis and turn towards +x: 0 gives
// (0,1) and a quarter turn (1,0).
Vector2 Common::RadianToVector2(float radian) { return {std::sin(radian), std::cos(radian)}; }
// The factor is pi / 180.
Vector2 Common::DegreeToVector2(float degree) { return RadianToVector2(degree * 0.017453292f); }

// ---- geometry ----

bool Common::GetRayPlaneIntersection(const plat::Plane& plane, const plat::Ray& ray, Vector3& out) {
  // Set first, so the failing returns leave zero in out and not an old value.
  out = Vector3::zero;
  // With a unit direction, d below is a true distance along the ray.
  const Vector3 dir = ray.direction.normalized();
  const float denom = Vector3::Dot(plane.normal, dir);
  // A denominator near zero means the ray runs parallel to the plane, and dividing by it would
  // give a meaningless distance.
  if (std::fabs(denom) < 1e-12f) return false;
  // Solves normal · point + distance = 0 along the ray. For normal (0,1,0), distance 0, an origin
  // at height 10 and a downward ray, denom is -1 and d is 10.
  const float d = -(Vector3::Dot(plane.normal, ray.origin) + plane.distance) / denom;
  // Written as a negation so that NaN is rejected together with planes behind the origin.
  if (!(d >= 0.0f)) return false;
  out = ray.origin + dir * d;
  return true;
}

std::array<Vector3, 4> Common::GetCameraCornors(const plat::Camera& camera, const plat::Plane& plane) {
  // Viewport corners in order around the edge, so neighbouring results are neighbouring corners of
  // the seen area.
  static constexpr float kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  std::array<Vector3, 4> out{};
  for (int i = 0; i < 4; ++i) {
    const plat::Ray ray = camera.ViewportPointToRay(Vector3(kCorners[i][0], kCorners[i][1], 0.0f));
    float enter = 0.0f;
    if (plane.Raycast(ray, enter)) {
      out[i] = ray.origin + ray.direction * enter;
      continue;
    }
    // A corner ray that points away from the plane, such as one above the horizon, is tried
    // backwards. If that misses too, the corner keeps its initial value.
    const plat::Ray back(ray.origin, -ray.direction);
    if (plane.Raycast(back, enter)) out[i] = back.origin + back.direction * enter;
  }
  return out;
}

// The direction is used as it is, so enter counts in lengths of ray.direction.
Vector3 Common::CalcRayEnterPos(const plat::Ray& ray, float enter) { return ray.origin + ray.direction * enter; }

// A null camera means the main one; with no camera at all the result is zero.
Vector3 Common::WorldToViewportPoint(const plat::Camera* camera, Vector3 pos) {
  if (!camera) camera = plat::Camera::main();
  return camera ? camera->WorldToViewportPoint(pos) : Vector3::zero;
}

// The border is in viewport units and the limits are exclusive: 0.1 accepts x between -0.1 and
// 1.1, and a negative border shrinks the area.
bool Common::IsInViewPort(const plat::Camera* camera, Vector3 pos, float border) {
  if (!camera) camera = plat::Camera::main();
  if (!camera) return false;
  const Vector3 v = camera->WorldToViewportPoint(pos);
  // A point behind the camera projects mirrored into the viewport: it is not in view.
  return v.z > 0.0f && -border < v.x && v.x < 1.0f + border && -border < v.y && v.y < 1.0f + border;
}
// The two coordinates lie on the ground plane, so y is passed as world z at height 0.
bool Common::IsInViewPort2D(const plat::Camera* camera, float x, float y, float border) {
  return IsInViewPort(camera, Vector3(x, 0.0f, y), border);
}
// Uses the ground mapping of IsInViewPort2D with a border of 0.
bool Common::IsInViewPort2DS(const plat::Camera* camera, float x, float y, std::string_view) {
  if (!camera) camera = plat::Camera::main();
  if (!camera) return false;
  const Vector3 v = camera->WorldToViewportPoint(Vector3(x, 0.0f, y));
  return v.z > 0.0f && 0.0f < v.x && v.x < 1.0f && 0.0f < v.y && v.y < 1.0f;
}

// Snaps each coordinate to its tile and adds half a tile. With tile_width 2, x = 7.3 gives
// trunc(3.65) = 3, then 3 * 2 + 1 = 7.
Vector2 Common::GetCenterByPos(Vector2 pos, float tile_width) {
  return {std::trunc(pos.x / tile_width) * tile_width + tile_width * 0.5f,
          std::trunc(pos.y / tile_width) * tile_width + tile_width * 0.5f};
}

// Left and bottom edges belong to the rectangle, right and top do not, so a point on the border of
// two adjoining tiles falls in one of them.
bool Common::RectLeftBottomContains(const plat::Rect& rect, Vector2 p) {
  return rect.xMin() <= p.x && p.x < rect.xMax() && rect.yMin() <= p.y && p.y < rect.yMax();
}

// ---- paths ----

std::vector<Vector2> Common::SmoothTroopLine(const std::vector<Vector2>& path, float d) {
  // Fewer than three points have no inner corner to round.
  if (path.size() < 3) return path;
  std::vector<Vector2> out;
  out.reserve(path.size() * 3);
  out.push_back(path.front());
  for (std::size_t i = 1; i + 1 < path.size(); ++i) {
    const Vector2 a = path[i - 1], p = path[i], b = path[i + 1];
    const Vector2 u = p - a, w = b - p;
    // Both legs must be longer than 2d, so the cuts made from the two ends of a shared leg cannot
    // meet or cross.
    if (Vector2::Angle(u, w) >= m_smooth_angle && u.magnitude() > 2 * d && w.magnitude() > 2 * d) {
      const Vector2 s = p - u.normalized() * d, e = p + w.normalized() * d;
      // Replaces the corner with three points. For (0,0), (10,0), (10,10) and d = 2 they are
      // (8,0), (9.5,0.5) and (10,2); the middle one lies halfway between the cut's midpoint and
      // the old corner.
      out.push_back(s);
      out.push_back(((s + e) / 2.0f + p) / 2.0f);
      out.push_back(e);
    } else {
      out.push_back(p);
    }
  }
  out.push_back(path.back());
  return out;
}

// Cuts each roomy corner into two points and repeats this on the result. iterate counts the extra
// rounds, so 0 still gives one pass. The first and last points stay in place.
std::vector<Vector2> Common::SmoothLine(const std::vector<Vector2>& path, float d, int iterate, int iterated_times) {
  if (path.size() <= 2) return path;
  std::vector<Vector2> cur = path, out;
  // The repeats as a loop: each round cuts with d / (iterated_times + 2) of the round before.
  for (;;) {
    out.clear();
    out.reserve(cur.size() * 2);
    out.push_back(cur.front());
    for (std::size_t i = 1; i + 1 < cur.size(); ++i) {
      const Vector2 a = cur[i - 1], p = cur[i], b = cur[i + 1];
      const Vector2 u = p - a, w = b - p;
      // The same length rule as in SmoothTroopLine, but without a minimum angle.
      if (u.magnitude() > 2 * d && w.magnitude() > 2 * d) {
        out.push_back(p - u.normalized() * d);
        out.push_back(p + w.normalized() * d);
      } else {
        out.push_back(p);
      }
    }
    out.push_back(cur.back());
    if (iterate <= 0) return out;
    // With d = 8, iterate = 2 and iterated_times = 0 the rounds cut 8, 4 and 2. iterated_times
    // affects the first division alone, as it is reset below.
    d = d / static_cast<float>(iterated_times + 2);
    --iterate;
    iterated_times = 0;
    // The result becomes the next round's input, and the old buffer is cleared and reused at the
    // top of the loop.
    cur.swap(out);
  }
}

// ---- scene objects ----

void Common::SetObjectPos(plat::GameObject* o, Vector3 p) { o->transform().SetPosition(p); }
// These position, scale and angle accessors dereference their argument unchecked, so callers must
// pass a live object or component.
Vector3 Common::GetObjectPos(plat::GameObject* o) { return o->transform().position(); }
void Common::SetObjectLocalPos(plat::GameObject* o, Vector3 p) { o->transform().SetLocalPosition(p); }
Vector3 Common::GetObjectLocalPos(plat::GameObject* o) { return o->transform().localPosition(); }
void Common::SetObjectLocalScale(plat::GameObject* o, Vector3 s) { o->transform().SetLocalScale(s); }
Vector3 Common::GetObjectLocalScale(plat::GameObject* o) { return o->transform().localScale(); }
void Common::SetObjectLocalEulerAngles(plat::GameObject* o, Vector3 a) { o->transform().SetLocalEulerAngles(a); }
Vector3 Common::GetObjectLocalEulerAngles(plat::GameObject* o) { return o->transform().localEulerAngles(); }
void Common::SetComponentPos(plat::Component* c, Vector3 p) { c->transform()->SetPosition(p); }
Vector3 Common::GetComponentPos(plat::Component* c) { return c->transform()->position(); }

// The search starts with t itself and climbs to the root, so t is returned when its own name
// matches.
plat::Transform* Common::FindInParent(plat::Transform* t, std::string_view name) {
  for (; t; t = t->parent())
    if (t->gameObject()->name() == name) return t;
  return nullptr;
}

plat::GameObject* Common::FindObjectChildObj(plat::GameObject* obj, std::string_view pathName) {
  if (!obj) return nullptr;
  plat::Transform* t = obj->transform().Find(pathName);
  return t ? t->gameObject() : nullptr;
}

// Looks at direct children and keeps their order; grandchildren are not searched.
std::vector<plat::GameObject*> Common::GetChildrenByNamePrefix(plat::GameObject* obj, std::string_view prefix) {
  std::vector<plat::GameObject*> out;
  if (!obj) return out;
  const plat::Transform& t = obj->transform();
  for (std::size_t i = 0; i < t.childCount(); ++i) {
    plat::GameObject* c = t.GetChild(i)->gameObject();
    if (c->name().starts_with(prefix)) out.push_back(c);
  }
  return out;
}

// The first direct child with the name wins; use FindObjectChildObj for a lookup through the
// transform's own search.
plat::GameObject* Common::GetChildrenByName(plat::GameObject* obj, std::string_view name) {
  if (!obj) return nullptr;
  const plat::Transform& t = obj->transform();
  for (std::size_t i = 0; i < t.childCount(); ++i)
    if (t.GetChild(i)->gameObject()->name() == name) return t.GetChild(i)->gameObject();
  return nullptr;
}

std::string Common::GetObjectPath(plat::GameObject* obj) {
  if (!obj) return {};
  std::string path = obj->name();
  // Parents are put in front one by one, so the path reads from the root down, for example
  // Root/Panel/Item.
  for (plat::Transform* p = obj->transform().parent(); p; p = p->parent()) path = p->gameObject()->name() + "/" + path;
  return path;
}

void Common::DestroyAllChildObj(plat::GameObject* obj) {
  if (!obj) return;
  const plat::Transform& t = obj->transform();
  // The list is completed before the first destruction, which would shift the indexes, and weak
  // references let an entry that has already gone be skipped.
  std::vector<plat::Weak<plat::GameObject>> children;
  children.reserve(t.childCount());
  for (std::size_t i = 0; i < t.childCount(); ++i) children.push_back(plat::MakeWeak(t.GetChild(i)->gameObject()));
  auto assets = Tavorine::CoreUtils::assetService();
  for (auto& w : children) {
    plat::GameObject* c = w.get();
    if (!c) continue;
    if (assets)
      assets->Destroy(c);
    else
      plat::Destroy(c);
  }
}

// obj must not be null; a null parent detaches it.
void Common::SetParent(plat::GameObject* obj, plat::GameObject* parent) {
  obj->transform().SetParent(parent ? &parent->transform() : nullptr, true);
  // A pooled object's item searches for its parent, so this has to follow the move to see the new
  // one.
  if (auto* item = obj->GetComponent<Tavorine::ObjectPoolItem>()) item->SearchParent();
}

// Shifts direct children by v from where they are now, so repeated calls add up. Children without
// a RectTransform stay put.
void Common::AdaptPos(plat::GameObject* obj, float v) {
  if (!obj) return;
  const plat::Transform& t = obj->transform();
  for (std::size_t i = 0; i < t.childCount(); ++i)
    if (auto* rt = dynamic_cast<plat::RectTransform*>(t.GetChild(i))) rt->anchoredPosition.x += v;
}

// The box centre is local to the object and has to be transformed. Without a box the result is
// zero, which looks the same as a box centred on the origin.
Vector3 Common::GetColliderWorldPos(plat::GameObject* obj) {
  auto* box = obj ? obj->GetComponent<plat::BoxCollider>() : nullptr;
  return box ? obj->transform().TransformPoint(box->center) : Vector3::zero;
}

void Common::GetRectTransformSizeDelta(plat::GameObject* rect, float& x, float& y) {
  // Both outputs are written even when there is no rectangle, as zeros.
  auto* rt = rect ? dynamic_cast<plat::RectTransform*>(&rect->transform()) : nullptr;
  x = rt ? rt->sizeDelta.x : 0.0f;
  y = rt ? rt->sizeDelta.y : 0.0f;
}

void Common::GetScreenSize(int& w, int& h) {
  w = plat::Application::screenWidth();
  h = plat::Application::screenHeight();
}

// ---- script values ----

void Common::UnpackVector2(Vector2 v, float& x, float& y) { x = v.x, y = v.y; }
void Common::UnpackVector3(Vector3 v, float& x, float& y, float& z) { x = v.x, y = v.y, z = v.z; }
void Common::UnpackVector4(plat::Vector4 v, float& x, float& y, float& z, float& w) {
  x = v.x, y = v.y, z = v.z, w = v.w;
}

// Text that does not parse gives NaN, which a script can test with IsNaN.
double Common::ToNumber(std::string_view text) {
  auto v = plat::TryParse<double>(text);
  return v ? *v : std::nan("");
}
bool Common::IsNaN(double v) { return std::isnan(v); }
bool Common::IsNaN(float v) { return std::isnan(v); }

// Follows Lua's rule: null and false are false and other values are true, so the number 0 counts
// as true.
bool Common::CastLuaBool(const plat::Value& v) {
  if (v.IsNull()) return false;
  if (const bool* b = v.Get<bool>()) return *b;
  return true;
}

namespace {
// The integer part modulo 2^32, as an unchecked cast to a 32-bit unsigned does it.
std::uint32_t Wrap32(double v) {
  // NaN and infinity have no integer part, and casting them to an integer would be undefined.
  if (!std::isfinite(v)) return 0;
  double m = std::fmod(std::trunc(v), 4294967296.0);
  // fmod keeps the sign of its input, so negatives are lifted into range: -1 becomes 4294967295,
  // and a colour held as a signed number keeps its bits.
  if (m < 0) m += 4294967296.0;
  return static_cast<std::uint32_t>(m);
}
float Channel(std::uint32_t v, int shift) { return static_cast<float>((v >> shift) & 0xFF) / 255.0f; }
std::uint32_t Byte(float c) {
  // The negated test sends NaN to 0 along with negative values.
  if (!(c > 0.0f)) return 0;
  // Limited to 1 before scaling, so the result stays within 0 to 255. The cast drops the fraction:
  // 0.5 gives 127.5 and then 127.
  return static_cast<std::uint32_t>((c < 1.0f ? c : 1.0f) * 255.0f);
}
}  // namespace

// Red is in the top byte and alpha in the lowest: 0xFF000080 gives red 1, green 0, blue 0 and
// alpha 128 / 255, about 0.5.
plat::Color Common::RGBAToColor(std::uint32_t v) {
  return {Channel(v, 24), Channel(v, 16), Channel(v, 8), Channel(v, 0)};
}
plat::Color Common::RGBAToColor(double v) { return RGBAToColor(Wrap32(v)); }
// The top byte is ignored and alpha is fixed at 1, so a packed alpha has no effect here.
plat::Color Common::RGBToColor(std::uint32_t v) { return {Channel(v, 16), Channel(v, 8), Channel(v, 0), 1.0f}; }
plat::Color Common::RGBToColor(double v) { return RGBToColor(Wrap32(v)); }
void Common::ColorToRGBA(plat::Color c, std::uint32_t& r, std::uint32_t& g, std::uint32_t& b, std::uint32_t& a) {
  r = Byte(c.r), g = Byte(c.g), b = Byte(c.b), a = Byte(c.a);
}

// ---- time, device ----

std::int64_t Common::currentTimeMillisUtc() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
// Gives UTC milliseconds shifted by the local offset, so reading the result as UTC shows local
// wall time. Do not compare it with currentTimeMillisUtc: at two hours ahead they differ by
// 7200000.
std::int64_t Common::currentTimeMillis() {
  const std::int64_t utc = currentTimeMillisUtc();
  const std::time_t secs = static_cast<std::time_t>(utc / 1000);
  std::tm local{};
  // The offset is taken for this very moment, so daylight saving is included. tm_gmtoff is in
  // seconds, hence the factor 1000 below.
  localtime_r(&secs, &local);
  return utc + static_cast<std::int64_t>(local.tm_gmtoff) * 1000;
}
float Common::RealtimeSinceStartup() { return plat::Time::realtimeSinceStartup(); }
float Common::GetRealtimeSinceStartup() { return plat::Time::realtimeSinceStartup(); }
float Common::GetUnscaledDeltaTime() { return plat::Time::unscaledDeltaTime(); }
std::string Common::GetAppVer() { return plat::Application::version(); }

// ---- emoji ----

namespace {
// Code points of UTF-8 text; a malformed byte reads as U+FFFD, as a UTF-16 decoder gives it.
template <class F>
void ForEachCodePoint(std::string_view s, F&& f) {
  // The ICU macros work on unsigned bytes; a signed char would read bytes above 127 as negative.
  const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
  const std::int32_t n = static_cast<std::int32_t>(s.size());
  std::int32_t i = 0;
  while (i < n) {
    const std::int32_t start = i;
    UChar32 c;
    // Moves i past at least one byte even for malformed input, so the loop ends. f then receives
    // the code point and its byte range from start up to i.
    U8_NEXT(p, i, n, c);
    if (c < 0) c = 0xFFFD;
    f(c, start, i);
  }
}

void AppendUtf8(std::string& out, UChar32 c) {
  char buf[4];
  std::int32_t len = 0;
  UBool error = false;
  U8_APPEND(reinterpret_cast<std::uint8_t*>(buf), len, 4, c, error);
  // The macro reports a code point that cannot be encoded through error, and nothing is appended
  // then.
  if (!error) out.append(buf, static_cast<std::size_t>(len));
}

// Regional indicators, which form a flag in pairs.
bool IsRegional(UChar32 c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }
// The five skin tones.
bool IsModifier(UChar32 c) { return c >= 0x1F3FB && c <= 0x1F3FF; }
bool IsKeycapBase(UChar32 c) { return (c >= '0' && c <= '9') || c == '#' || c == '*'; }
bool IsTag(UChar32 c) { return c >= 0xE0020 && c <= 0xE007F; }
bool Pictographic(UChar32 c) { return u_hasBinaryProperty(c, UCHAR_EXTENDED_PICTOGRAPHIC); }
bool Presentation(UChar32 c) { return u_hasBinaryProperty(c, UCHAR_EMOJI_PRESENTATION); }

// Length in code points of the emoji sequence at cps[i], 0 when none starts there.
std::size_t EmojiAt(const std::vector<UChar32>& cps, std::size_t i) {
  const std::size_t n = cps.size();
  // Reading past the end gives 0, which belongs to none of the classes above, so the lookahead
  // below needs no bounds tests.
  auto at = [&](std::size_t k) -> UChar32 { return k < n ? cps[k] : 0; };
  // A digit, # or * is an emoji when U+20E3 follows, with an optional U+FE0F between: 1, FE0F,
  // 20E3 gives 3. A plain digit gives 0 and stays in the text.
  if (IsKeycapBase(cps[i])) {
    std::size_t k = i + 1;
    if (at(k) == 0xFE0F) ++k;
    return at(k) == 0x20E3 ? k + 1 - i : 0;
  }
  // Two indicators make one flag and a leftover one counts alone, so a run of four is read as two
  // flags.
  if (IsRegional(cps[i])) return IsRegional(at(i + 1)) ? 2 : 1;
  // One element: a pictograph shown as emoji (by default or by VS16), or a lone skin tone.
  auto element = [&](std::size_t k) -> std::size_t {
    // Returns the index after the element, or 0 for none; the two cannot be confused, as a real
    // end is at least k + 1.
    const UChar32 c = at(k);
    if (IsModifier(c)) return k + 1;
    if (!Pictographic(c)) return 0;
    // Some pictographs below U+1F000 are plain text by default. U+2764 alone is kept as text, but
    // followed by U+FE0F it is an emoji.
    const bool emoji = Presentation(c) || c >= 0x1F000 || at(k + 1) == 0xFE0F || IsModifier(at(k + 1));
    if (!emoji) return 0;
    ++k;
    if (at(k) == 0xFE0F) ++k;
    if (IsModifier(at(k))) ++k;
    while (IsTag(at(k))) ++k;  // subdivision flags end with U+E007F
    return k;
  };
  std::size_t end = element(i);
  if (!end) return 0;
  // U+200D joins elements into one picture: 1F468, 200D, 1F469 gives length 3. A joiner with no
  // element after it is left outside the sequence.
  while (at(end) == 0x200D) {
    const std::size_t next = element(end + 1);
    if (!next) break;
    end = next;
  }
  return end - i;
}
}  // namespace

std::string Common::RemoveEmoji(std::string_view msg, std::string_view replaceStr) {
  if (msg.empty()) return {};
  std::string out;
  out.reserve(msg.size());
  ForEachCodePoint(msg, [&](UChar32 c, std::int32_t from, std::int32_t to) {
    // Works per code point, so a thumbs-up with a skin tone is replaced twice, where RemoveEmojiV2
    // replaces it once. U+FFFD stands for malformed bytes here and is replaced as well.
    if ((c >= 0x1F000 && c <= 0x1F7FF) || c == 0xFFFD)
      out += replaceStr;
    else
      out.append(msg.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
  });
  return out;
}

std::string Common::RemoveEmojiV2(std::string_view msg, std::string_view replaceStr, int subLength) {
  if (msg.empty()) return {};
  // Decoded up front because EmojiAt looks ahead over several code points. Malformed bytes come
  // out as an encoded U+FFFD unless they belong to a sequence.
  std::vector<UChar32> cps;
  cps.reserve(msg.size());
  ForEachCodePoint(msg, [&](UChar32 c, std::int32_t, std::int32_t) { cps.push_back(c); });
  std::string out;
  out.reserve(msg.size());
  for (std::size_t i = 0; i < cps.size();) {
    if (std::size_t len = EmojiAt(cps, i)) {
      out += replaceStr;
      i += len;
    } else {
      AppendUtf8(out, cps[i]);
      ++i;
    }
  }
  // -1 means no limit; other negative values limit the result to nothing. The limit applies after
  // replacement, so replaceStr counts towards it.
  if (subLength == -1) return out;
  const std::size_t limit = subLength < 0 ? 0 : static_cast<std::size_t>(subLength);
  // Cut by UTF-16 units; a pair that does not fit whole is left out.
  std::size_t units = 0, bytes = 0;
  bool cut = false;
  ForEachCodePoint(out, [&](UChar32 c, std::int32_t, std::int32_t to) {
    // The walk cannot be stopped early, so the remaining code points are passed over once the cut
    // is found.
    if (cut) return;
    // Code points from U+10000 take two UTF-16 units. With limit 2, the letter a followed by
    // U+20000 needs 1 + 2 = 3 units, so the text ends after the a.
    const std::size_t w = c >= 0x10000 ? 2 : 1;
    if (units + w > limit) {
      cut = true;
      return;
    }
    units += w;
    bytes = static_cast<std::size_t>(to);
  });
  if (cut) out.resize(bytes);
  return out;
}

// ---- old content folders ----

void Common::RemovePreDlcFolder(std::string_view curresnum, std::string_view targetfolder) {
  namespace fs = std::filesystem;
  // Deletes numbered entries directly inside targetfolder whose number is not above curresnum.
  // Nothing is deleted unless the number parses and the folder passes the location check.
  if (curresnum.empty() || targetfolder.empty()) return;
  const auto current = plat::TryParse<std::int32_t>(curresnum);
  if (!current) {
    plat::Console::Error("RemovePreDlcFolder: not a version number: " + std::string(curresnum));
    return;
  }
  std::error_code ec;
  // Root and target are both resolved the same way, as the comparison below is made on the
  // resolved paths.
  const fs::path root = fs::weakly_canonical(fs::path(plat::Application::persistentDataPath()), ec);
  if (ec || root.empty()) return;
  const fs::path target = fs::weakly_canonical(fs::path(std::string(targetfolder)), ec);
  if (ec) return;
  // Only folders at or under the persistent data folder (after resolving links and "..").
  auto [r, t] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
  // Reaching the root's end means that all its components matched. Comparing whole components
  // keeps /data/app2 from passing as inside /data/app, which a text prefix test would allow.
  if (r != root.end()) {
    plat::Console::Error("RemovePreDlcFolder: refused outside the data folder: " + target.string());
    return;
  }
  // A missing target or a plain file ends the work here.
  if (!fs::is_directory(fs::symlink_status(target, ec))) return;
  for (fs::directory_iterator it(target, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // "^\d*[.]?\d*$" that also reads as an integer: digits only.
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const auto number = plat::TryParse<std::int32_t>(name);
    // Digits too large for 32 bits do not parse and are skipped. With curresnum 12, entries 9 and
    // 12 are deleted and 13 stays.
    if (!number || *number > *current) continue;
    // The status of the entry itself is needed, not of a link's destination, for the link branch
    // below to be reached.
    const fs::file_status st = it->symlink_status(ec);
    // The next increment sets ec afresh, so one unreadable entry does not end the loop.
    if (ec) continue;
    // Holds the outcome of the deletion, apart from the ec that steers the iteration.
    std::error_code rm;
    if (fs::is_symlink(st))
      fs::remove(it->path(), rm);  // the link, not what it points to
    else if (fs::is_directory(st))
      fs::remove_all(it->path(), rm);  // does not follow links inside
    else
      continue;
    if (rm)
      plat::Console::Error("RemovePreDlcFolder: cannot delete " + it->path().string() + ": " + rm.message());
    else
      plat::Console::Info("RemovePreDlcFolder: deleted " + it->path().string());
  }
}

void Common::PrintDictionary(const std::map<int, int>& dict) {
  // Lines are written at error level, in ascending key order as std::map iterates.
  for (const auto& [k, v] : dict) plat::Console::Error("Key = " + std::to_string(k) + ", Value = " + std::to_string(v));
}

// ---- ColorExtend ----

plat::Color ColorExtend::AverageColor(const std::vector<plat::Color>& colors) {
  // Avoids dividing by zero; no colours give a fully transparent black.
  if (colors.empty()) return {0, 0, 0, 0};
  plat::Color sum{0, 0, 0, 0};
  for (const plat::Color& c : colors) sum.r += c.r, sum.g += c.g, sum.b += c.b, sum.a += c.a;
  const float n = static_cast<float>(colors.size());
  // A plain mean per channel: alpha does not weight the other three.
  return {sum.r / n, sum.g / n, sum.b / n, sum.a / n};
}

}  // namespace Client

// ---- bindings for the game-rules module ----

namespace Client {
namespace {

// The separators as one-character texts, which is how a script joins them.
const std::string kLevel0(1, '\x01'), kLevel1(1, '\x02'), kLevel2(1, '\x03'), kLevel3(1, '\x04'), kLevel4(1, '\x05');

// Returns a weak reference, so a script that keeps the result can notice that the object has gone.
plat::Weak<plat::GameObject> ObjectChild(plat::GameObject* obj, std::string pathName) {
  return plat::MakeWeak(Common::FindObjectChildObj(obj, pathName));
}
plat::Weak<plat::GameObject> ChildByName(plat::GameObject* obj, std::string name) {
  return plat::MakeWeak(Common::GetChildrenByName(obj, name));
}
// The text adapters take strings by value, so the views passed on stay valid during the call.
std::string RemoveEmoji(std::string msg, std::string rep) { return Common::RemoveEmoji(msg, rep); }
std::string RemoveEmojiV2(std::string msg, std::string rep, int n) { return Common::RemoveEmojiV2(msg, rep, n); }
double ToNumber(std::string text) { return Common::ToNumber(text); }
// Common overloads this name, so its address alone would be ambiguous in the table below; a
// single-signature adapter settles which one is bound. The colour and angle adapters do the same.
bool IsNaN(double v) { return Common::IsNaN(v); }
plat::Color RGBAToColor(double v) { return Common::RGBAToColor(v); }
plat::Color RGBToColor(double v) { return Common::RGBToColor(v); }
float Angle360(plat::Vector3 a, plat::Vector3 b) { return Common::GetAngle360(a, b); }
void RemovePreDlcFolder(std::string n, std::string folder) { Common::RemovePreDlcFolder(n, folder); }
std::string ObjectPath(plat::GameObject* obj) { return Common::GetObjectPath(obj); }
// Passing null selects the main camera, so scripts do not have to supply one.
bool InView2D(float x, float y, float border) { return Common::IsInViewPort2D(nullptr, x, y, border); }

const plat::Type& RegisterCommon() {
  plat::Type& t = plat::TypeRegistry::Get().Register({"Client.Common", std::string(plat::kFrameworkAssembly),
                                                      plat::TypeKind::Class, plat::TypeOrigin::Framework, nullptr,
                                                      &typeid(Common)});
  plat::TypeBuilder<Common> b(t);
  // Fields are bound by address: the separator texts must live as long as the type, and a script
  // that writes s_ticktick changes the value AdvanceTick counts down.
  b.StaticField("DATA_DELIMITER_LEVEL_0", &kLevel0)
      .StaticField("DATA_DELIMITER_LEVEL_1", &kLevel1)
      .StaticField("DATA_DELIMITER_LEVEL_2", &kLevel2)
      .StaticField("DATA_DELIMITER_LEVEL_3", &kLevel3)
      .StaticField("DATA_DELIMITER_LEVEL_4", &kLevel4)
      .StaticField("s_ticktick", &Common::s_ticktick)
      .StaticField("m_smooth_angle", &Common::m_smooth_angle)
      .Static("SyncTickS", &Common::SyncTickS)
      .Static("AdvanceTick", &Common::AdvanceTick)
      .Static("GetLodDistance", &Common::GetLodDistance)
      .Static("GetPreviousLodDistance", &Common::GetPreviousLodDistance)
      .Static("GetCameraFov", &Common::GetCameraFov)
      .Static("GetCameraDist", &Common::GetCameraDist)
      .Static("GetAngle360", &Angle360)
      .Static("DegreeToVector2", &Common::DegreeToVector2)
      .Static("RadianToVector2", &Common::RadianToVector2)
      .Static("IsInViewPort2D", &InView2D)
      .Static("FindObjectChildObj", &ObjectChild)
      .Static("GetChildrenByName", &ChildByName)
      .Static("GetObjectPath", &ObjectPath)
      .Static("DestroyAllChildObj", &Common::DestroyAllChildObj)
      .Static("SetParent", &Common::SetParent)
      .Static("ToNumber", &ToNumber)
      .Static("IsNaN", &IsNaN)
      .Static("CastLuaBool", &Common::CastLuaBool)
      .Static("RGBAToColor", &RGBAToColor)
      .Static("RGBToColor", &RGBToColor)
      .Static("currentTimeMillis", &Common::currentTimeMillis)
      .Static("RealtimeSinceStartup", &Common::RealtimeSinceStartup)
      .Static("GetRealtimeSinceStartup", &Common::GetRealtimeSinceStartup)
      .Static("GetUnscaledDeltaTime", &Common::GetUnscaledDeltaTime)
      .Static("GetAppVer", &Common::GetAppVer)
      .Static("RemoveEmoji", &RemoveEmoji)
      .Static("RemoveEmojiV2", &RemoveEmojiV2)
      .Static("RemovePreDlcFolder", &RemovePreDlcFolder)
      .Static("PrintDictionary", &Common::PrintDictionary)
      .Static("ScreenShot", &Common::ScreenShot);
  return t;
}
// Initialising this reference is what runs the registration. It has to stay below the separator
// texts, because objects in one source file are initialised in order of definition.
[[maybe_unused]] const plat::Type& kCommonType = RegisterCommon();

}  // namespace
}  // namespace Client
