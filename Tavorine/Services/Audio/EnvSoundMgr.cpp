/*
 * Shares a limited number of sounds among registered emitters, looking at the nearest first.
 * Emitter components register themselves through the audio service, and each entry in allHandlers_
 * pairs one with the sound handler it holds. Update turns a large enough camera move into a ground
 * point for UpdateSound, which ranks the entries in order_, parks handlers in the cache and fills
 * empty entries from the cache or the service. The service answers through a callback that may run
 * during the call or later, so the callback looks its emitter up again and uses order_ only while
 * the call is running.
 */
#include "Tavorine/Services/Audio/EnvSoundMgr.h"

#include <algorithm>
#include <cmath>

#include "Platform/Base/Console.h"
#include "Platform/Math/Mathf.h"
#include "Platform/Physics/Camera.h"
#include "Platform/Scene/Time.h"
#include "Platform/Scene/Transform.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/IAudioService.h"
#include "Tavorine/Core/Pool/ObjectPoolItem.h"

namespace Tavorine {

EnvSoundMgr::EnvSoundMgr() = default;
// Pending sound callbacks hold only a weak reference to alive_, so once it expires with this
// object they return before using `this`.
EnvSoundMgr::~EnvSoundMgr() { *alive_ = false; }

EnvSoundMgr::EnvSoundObj* EnvSoundMgr::FindObj(const EnvSoundHandler* comp) {
  for (EnvSoundObj& o : allHandlers_)
    if (o.key == comp) return &o;
  return nullptr;
}
const EnvSoundMgr::EnvSoundObj* EnvSoundMgr::Find(const EnvSoundHandler* comp) const {
  return const_cast<EnvSoundMgr*>(this)->FindObj(comp);
}
bool EnvSoundMgr::IsRegistered(const EnvSoundHandler* comp) const { return Find(comp) != nullptr; }

void EnvSoundMgr::Register(EnvSoundHandler* comp) {
  if (!comp) return;
  if (FindObj(comp)) {
    plat::Console::Error("EnvSoundMgr: the emitter \"" + comp->name() + "\" is already registered");
    return;
  }
  // The raw pointer is the lookup key; the weak one tells UpdateSound whether the component still
  // exists.
  allHandlers_.push_back({comp, plat::MakeWeak(comp), nullptr, false});
  // Measuring the next move from the origin lets a camera standing at least MinUpdateCamDist from
  // it trigger a pass without moving, so the new emitter is considered at once.
  lastCameraPos_ = plat::Vector3{};
}

void EnvSoundMgr::UnRegister(EnvSoundHandler* comp) {
  auto it = std::find_if(allHandlers_.begin(), allHandlers_.end(), [&](const EnvSoundObj& o) { return o.key == comp; });
  if (it == allHandlers_.end()) return;
  // A live handler is kept for reuse and a dead one is just dropped; the count falls in both
  // cases.
  if (it->AudioHandler) {
    if (it->AudioHandler->gameObject) PutToCache(it->AudioHandler);
    it->AudioHandler.reset();
    if (curPlayCount_ > 0) --curPlayCount_;
  }
  allHandlers_.erase(it);
}

void EnvSoundMgr::PutToCache(const AudioHandlerPtr& h) {
  if (plat::GameObject* g = h->gameObject.get()) g->SetActive(false);
  audioHanders_[h->AudioName].push_back(h);
}

// Takes the handler parked last. If its game object has been destroyed, the entry is discarded and
// the result is null, so the caller asks the service for a new sound.
AudioHandlerPtr EnvSoundMgr::GetFromCache(const std::string& name) {
  auto it = audioHanders_.find(name);
  if (it == audioHanders_.end() || it->second.empty()) return nullptr;
  AudioHandlerPtr h = std::move(it->second.back());
  it->second.pop_back();
  plat::GameObject* g = h->gameObject.get();
  if (!g) return nullptr;
  g->SetActive(true);
  return h;
}

void EnvSoundMgr::Update() {
  if (!IsActive) return;
  plat::Camera* cam = plat::Camera::main();
  if (!cam) return;
  const plat::Vector3 c = cam->transform()->position();
  if ((c - lastCameraPos_).magnitude() < MinUpdateCamDist) return;
  lastCameraPos_ = c;
  lastUpdateTime_ = plat::Time::realtimeSinceStartup();
  // Euler angles are in degrees and tan needs radians. At height 20 and a pitch of 45 degrees the
  // tangent is 1, so the listening point lies 20 units further along z than the camera.
  const float a = cam->transform()->localEulerAngles().x * (plat::Mathf::PI / 180.0f);
  UpdateSound({c.x, 0, c.z + c.y * std::tan(a)});
}

void EnvSoundMgr::UpdateSound(const plat::Vector3& p) {
  const float lod = LodDistance;
  // The ranking is a member because the callback below searches it for farther emitters. It stores
  // indexes into allHandlers_, and squared distances are enough for sorting.
  order_.clear();
  for (std::size_t i = 0; i < allHandlers_.size(); ++i) {
    EnvSoundHandler* e = allHandlers_[i].EnvHandler.get();
    if (!e) continue;
    order_.push_back({(e->transform()->position() - p).sqrMagnitude(), i});
  }
  // Equal distances keep registration order.
  std::stable_sort(order_.begin(), order_.end(), [](const Ranked& x, const Ranked& y) { return x.dist < y.dist; });

  for (std::size_t j = 0; j < order_.size(); ++j) {
    EnvSoundObj* o = &allHandlers_[order_[j].index];
    EnvSoundHandler* e = o->EnvHandler.get();
    if (!e) continue;
    // The count is read again for each emitter. With MaxPlayCount 3 and a count of 4, the nearest
    // emitter holding a live handler is parked, the count drops to 3 and the next one passes this
    // test.
    const bool silenced = MaxPlayCount < curPlayCount_ || e->m_name.empty() || lod > e->m_maxDxf;
    if (silenced) {
      if (o->AudioHandler && o->AudioHandler->gameObject) {
        PutToCache(o->AudioHandler);
        o->AudioHandler.reset();
        o->tookOver = false;
        if (curPlayCount_ > 0) --curPlayCount_;
      }
      continue;
    }
    // This also holds for a handler whose game object is gone, so such an emitter is not started
    // again.
    if (o->AudioHandler) continue;
    const plat::Vector3 at = e->transform()->position();
    if (AudioHandlerPtr h = GetFromCache(e->m_name)) {
      h->gameObject->transform().SetPosition(at);
      o->AudioHandler = std::move(h);
      o->tookOver = false;
      ++curPlayCount_;
      continue;
    }
    auto svc = CoreUtils::audioService();
    if (!svc) continue;
    EnvSoundHandler* key = e;
    std::weak_ptr<bool> alive = alive_;
    auto inCall = std::make_shared<bool>(true);  // the no-handler call comes inside PlayOneShotAtPos
    // The rank of this emitter in order_; entries after it are farther away.
    const std::size_t self = j;
    svc->PlayOneShotAtPos(e->m_name, at, [this, alive, key, self, inCall](AudioHandlerPtr h) {
      if (alive.expired()) return;
      EnvSoundObj* me = FindObj(key);
      // The emitter may have unregistered in the meantime. `key` is dereferenced only after this
      // lookup has found it.
      if (!me) return;
      if (!h) {
        // A late empty answer is ignored, because order_ may by then belong to another pass and
        // `self` would point at the wrong rank.
        if (!*inCall) return;
        // Take over a farther emitter's handler of the same name, farthest first.
        for (std::size_t k = order_.size(); k-- > self + 1;) {
          // With five ranked emitters and self 1, k runs 4, 3, 2, so neither this emitter nor a
          // nearer one is robbed.
          EnvSoundObj& far = allHandlers_[order_[k].index];
          EnvSoundHandler* fe = far.EnvHandler.get();
          if (!fe || fe->m_name != key->m_name || !far.AudioHandler) continue;
          // curPlayCount_ stays as it is, since one handler merely changes owner. The robbed
          // emitter comes later in this pass and, now empty, may try for a sound itself.
          me->AudioHandler = std::move(far.AudioHandler);
          me->tookOver = true;
          far.AudioHandler.reset();
          far.tookOver = false;
          if (plat::GameObject* g = me->AudioHandler->gameObject.get())
            g->transform().SetPosition(key->transform()->position());
          break;
        }
        return;
      }
      // Its own sound arrived: a handler it took over goes to the cache rather than being lost.
      if (me->AudioHandler && me->tookOver && me->AudioHandler->gameObject) PutToCache(me->AudioHandler);
      me->AudioHandler = std::move(h);
      me->tookOver = false;
      ++curPlayCount_;
    });
    *inCall = false;
    o = nullptr;  // the callback may have moved handlers around
  }
}

// ---- EnvSoundHandler ----

void EnvSoundHandler::Reflect(plat::TypeBuilder<EnvSoundHandler>& t) {
  using E = EnvSoundHandler;
  t.Field("m_name", &E::m_name)
      .Field("m_maxDxf", &E::m_maxDxf)
      .Static("SetName", &E::SetName)
      .Static("GetName", &E::GetName)
      .Static("SetMaxDxf", &E::SetMaxDxf)
      .Static("GetMaxDxf", &E::GetMaxDxf)
      .Method("RegisterSelf", &E::RegisterSelf)
      .Method("UnRegisterSelf", &E::UnRegisterSelf);
}

// These static accessors accept a null self: setters do nothing, getters return an empty string or
// 0.
void EnvSoundHandler::SetName(EnvSoundHandler* self, const std::string& name) {
  if (self) self->m_name = name;
}
std::string EnvSoundHandler::GetName(EnvSoundHandler* self) { return self ? self->m_name : std::string(); }
void EnvSoundHandler::SetMaxDxf(EnvSoundHandler* self, float dxf) {
  if (self) self->m_maxDxf = dxf;
}
float EnvSoundHandler::GetMaxDxf(EnvSoundHandler* self) { return self ? self->m_maxDxf : 0.0f; }

// isRegistered_ makes this and UnRegisterSelf repeatable, so a despawn followed by OnDestroy
// unregisters once.
void EnvSoundHandler::RegisterSelf() {
  if (isRegistered_) return;
  isRegistered_ = true;
  if (auto svc = CoreUtils::audioService()) svc->Register(this);
}

void EnvSoundHandler::UnRegisterSelf() {
  if (!isRegistered_) return;
  isRegistered_ = false;
  if (auto svc = CoreUtils::audioService()) svc->UnRegister(this);
}

// Decided before Start reads it, so an object registers either in Start or on spawn, not in both.
void EnvSoundHandler::Awake() { isPoolItem_ = gameObject() && gameObject()->GetComponent<ObjectPoolItem>(); }
void EnvSoundHandler::Start() {
  if (!isPoolItem_) RegisterSelf();
}
void EnvSoundHandler::OnSpawn() {
  if (isPoolItem_) RegisterSelf();
}
void EnvSoundHandler::OnDespawn() {
  if (isPoolItem_) UnRegisterSelf();
}
// Not tied to isPoolItem_, so a pooled object destroyed without a despawn also leaves the manager.
void EnvSoundHandler::OnDestroy() { UnRegisterSelf(); }

bool EnvSoundHandler::OnMessage(std::string_view m) {
  if (m == "OnSpawn") {
    OnSpawn();
    return true;
  }
  if (m == "OnDespawn") {
    OnDespawn();
    return true;
  }
  return false;
}

// ---- AudioAutoPlay, AudioListener ----

void AudioAutoPlay::Reflect(plat::TypeBuilder<AudioAutoPlay>& t) { t.Field("m_audio_name", &AudioAutoPlay::m_audio_name); }

void AudioAutoPlay::OnSpawn() {
  if (m_audio_name.empty()) return;
  if (auto svc = CoreUtils::audioService()) svc->PlayOneShot(m_audio_name, nullptr);
}

bool AudioAutoPlay::OnMessage(std::string_view m) {
  if (m != "OnSpawn") return false;
  OnSpawn();
  return true;
}

void AudioListener::Reflect(plat::TypeBuilder<AudioListener>& t) {
  t.Field("predis", &AudioListener::predis).Field("viewcenter3d", &AudioListener::viewcenter3d);
}

}  // namespace Tavorine
