/*
 * Plays named sounds: a name is looked up in the loaded tables, a clip is chosen and loaded
 * asynchronously, and Begin applies the limits, sets up a source, starts it and enters the handler
 * in AllHandlers. Update walks that list to drop finished sounds, advance playlists and move
 * fades, then rebalances groups whose playing state changed. Counters rise in Begin and fall in
 * OnHandlerDestroy, so each counted start needs one pass through it. Tables and curves load
 * separately, and the module completes when both are in. Callbacks that need the service hold it
 * weakly, since it may be gone by then.
 */
#include "Tavorine/Services/Audio/AudioService.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Platform/Audio/AudioDevice.h"
#include "Platform/Base/Console.h"
#include "Platform/Math/Color.h"
#include "Platform/Math/Random.h"
#include "Platform/Scene/Time.h"
#include "Platform/Scene/Transform.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/ILogService.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"
#include "Tavorine/Core/Interfaces/IDataService.h"
#include "Tavorine/Services/Audio/AudioAnimCurve.h"
#include "Tavorine/Services/Audio/EnvSoundMgr.h"

namespace Tavorine {

namespace {

// NaN is tested on its own because v < 0 is false for it.
bool Bad(float v) { return std::isnan(v) || v < 0; }

// Moves `v` towards `to` by `step`; true when it got there.
bool Step(float& v, float to, float step) {
  // Overshoot is clamped: 0.3 moving to 0 by 0.5 becomes -0.2 and is set to 0. A value already at
  // the target takes the else branch and arrives at once. The step has to be positive, or the gap
  // would not close.
  if (v > to) {
    v -= step;
    if (v <= to) {
      v = to;
      return true;
    }
  } else {
    v += step;
    if (v >= to) {
      v = to;
      return true;
    }
  }
  return false;
}

// The members the game-rules module calls, on the interface and on the class.
template <class T>
void ReflectMembers(plat::TypeBuilder<T>& t) {
  using I = IAudioService;
  // The pointers name IAudioService members for either T, so this one list serves both types.
  t.Method("GetSfxVolume", &I::GetSfxVolume)
      .Method("SetSfxVolume", &I::SetSfxVolume)
      .Method("GetMusicVolume", &I::GetMusicVolume)
      .Method("SetMusicVolume", &I::SetMusicVolume)
      .Method("Enable3DSound", &I::Enable3DSound)
      .Method("IsEnabled3DSound", &I::IsEnabled3DSound)
      .Method("GetCurBgmName", &I::GetCurBgmName)
      .Method("PlayBgm", &I::PlayBgm)
      .Method("GetSfxTime", &I::GetSfxTime)
      .Method("PlayOneShot", &I::PlayOneShot)
      .Method("PlayOneShot3D", &I::PlayOneShot3D)
      .Method("PlayOneShotAtPos", &I::PlayOneShotAtPos)
      .Method("PlayLoop", &I::PlayLoop)
      .Method("PlayLoop2D", &I::PlayLoop2D)
      .Method("PlayLoop3D", &I::PlayLoop3D)
      .Method("PlayLoopAtPos", &I::PlayLoopAtPos)
      .Method("SetHandlerVolume", &I::SetHandlerVolume)
      .Method("FadeHandlerVolume", &I::FadeHandlerVolume)
      .Method("FadeToStop", &I::FadeToStop)
      .Method("StopByHandler", &I::StopByHandler)
      .Method("StopByName", &I::StopByName)
      .Method("StopAllByName", &I::StopAllByName)
      .Method("IsHandlerNull", &I::IsHandlerNull)
      .Method("GetHandlerByName", &I::GetHandlerByName)
      .Method("GetHandlersByName", &I::GetHandlersByName)
      .Method("OnGamePause", &I::OnGamePause)
      .Method("FadeAudioListener", &I::FadeAudioListener)
      .Method("GetChannel", &I::GetChannel)
      .Method("SetChannel", &I::SetChannel)
      .Method("Clear", &I::Clear)
      .Method("AddHandler", &I::AddHandler)
      .Method("OnHandlerDestroy", &I::OnHandlerDestroy)
      .Method("StopGroupByName", &I::StopGroupByName)
      .Method("MuteGroup", &I::MuteGroup)
      .Method("SetEnvSoundMinUpdateCamDist", &I::SetEnvSoundMinUpdateCamDist)
      .Method("SetEnvSoundMaxPlayCount", &I::SetEnvSoundMaxPlayCount)
      .Method("SetEnvSoundLodDistance", &I::SetEnvSoundLodDistance)
      .Method("SetLodDistance", &I::SetLodDistance)
      .Method("Register", &I::Register)
      .Method("UnRegister", &I::UnRegister);
}

}  // namespace

void AudioService::Reflect(plat::TypeBuilder<AudioService>& t) {
  t.Implements<IAudioService>();
  t.Constructor<>();
  t.Method("LoadConfig", &AudioService::LoadConfig);
  ReflectMembers(t);
  // The cast lets the builder add members to the interface's own type object, which then carries
  // the same list as the class. LoadConfig stays on the class alone.
  plat::TypeBuilder<IAudioService> i(const_cast<plat::Type&>(IAudioService::StaticType()));
  ReflectMembers(i);
}

AudioService::AudioService() { plat::InstallAudioAssets(); }
AudioService::~AudioService() = default;

// ---- lifecycle ----

void AudioService::Init() {
  // The service's own setting wins over the environment variable, and "none" is the last resort. A
  // device that fails to open is logged and does not stop the loading below.
  std::string out = output;
  if (out.empty())
    if (const char* e = std::getenv("TAV_AUDIO_OUTPUT")) out = e;
  if (out.empty()) out = "none";
  if (!plat::AudioDevice::Open(out)) plat::Console::Error("AudioService: sounds play without a device");
  auto data = CoreUtils::dataService();
  if (!data) {
    plat::Console::Error("AudioService: no data service; the sound configuration cannot load");
    return;
  }
  auto self = WeakSelf(this);
  data->WaitInitAsync([self] {
    AudioService* s = self.get();
    if (!s) return;
    // An existing manager is kept if this callback runs again.
    if (!s->envSoundMgr_) s->envSoundMgr_ = std::make_unique<EnvSoundMgr>();
    s->LoadConfig();
  });
}

void AudioService::AfterInit() {
  // The manager is made in Init's data callback, so this has an effect only if that has already
  // run.
  if (envSoundMgr_) envSoundMgr_->IsActive = true;
}

void AudioService::Shut() {
  // Sounds are stopped before the base module shuts down, because discarding them goes back
  // through this service's lists.
  Clear();
  Module::Shut();
}

void AudioService::CompleteIfLoaded() {
  // Tables and curves may arrive in either order; whichever comes last finds both flags set.
  if (loadedConfig_ && loadedCurves_) OnInitialized();
}

void AudioService::LoadConfig() {
  // Everything is emptied before the new load, so tables that fail to read leave no sounds
  // configured.
  AllConfigs.clear();
  AllGroupConfigs.clear();
  AllGroups.clear();
  All3DConfigs.clear();
  AllAudioCurves.clear();
  RefusedSounds.clear();

  // The curve asset is asked for once the asset module is set up (its catalog refuses earlier
  // loads); a later completion of that module does not ask again.
  auto self = WeakSelf(this);
  // The number ties the wait to this call. If a second LoadConfig raises curveLoad_ from 1 to 2,
  // the wait holding 1 returns without asking, and curveAsked_ stops the wait holding 2 from
  // asking twice.
  const std::uint64_t load = ++curveLoad_;
  if (auto assets = CoreUtils::assetService()) {
    assets->WaitInitAsync([self, load] {
      AudioService* s = self.get();
      if (!s || load != s->curveLoad_ || s->curveAsked_ == load) return;
      s->curveAsked_ = load;
      s->RequestCurves();
    });
  } else {
    plat::Console::Error("AudioService: no asset service; no custom rolloff curves");
    // No completion check is needed here, as TakeTables makes it once the tables are in.
    loadedCurves_ = true;
  }

  auto data = CoreUtils::dataService();
  if (!data) {
    plat::Console::Error("AudioService: no data service; the sound configuration cannot load");
    return;
  }
  AudioTables t;
  try {
    t = ReadAudioTables(*data);
  } catch (const std::exception& e) {
    Fatal(std::string(e.what()) + "; the sound module stays uninitialised");
    return;
  }
  TakeTables(std::move(t));
}

void AudioService::LoadXmlConfig(std::string_view utf8) {
  if (utf8.empty()) {
    Fatal("AudioService: the XML sound configuration AudioConfig.xml is missing");
    return;
  }
  // Parsing goes into a local first, so a document that throws leaves the present configuration in
  // place. The curves are not cleared: the new presets look up their CurveKey in the same map.
  AudioTables t;
  try {
    t = ReadAudioXml(utf8);
  } catch (const std::exception& e) {
    Fatal(std::string(e.what()) + "; the sound module stays uninitialised");
    return;
  }
  AllConfigs.clear();
  AllGroupConfigs.clear();
  AllGroups.clear();
  All3DConfigs.clear();
  TakeTables(std::move(t));
}

void AudioService::Fatal(const std::string& m) {
  if (auto log = CoreUtils::logService())
    log->Fatal(m, plat::Color::red);
  else
    plat::Console::Error(m);
}

void AudioService::TakeTables(AudioTables t) {
  // The sound and group maps are filled key by key below, so callers empty them first or old names
  // would remain. Each group gets a new AudioGroup under its configuration's key, with a count of
  // zero and not muted.
  All3DConfigs = std::move(t.configs3D);
  for (auto& [k, g] : t.groups) {
    AllGroupConfigs[k] = g;
    auto grp = std::make_shared<AudioGroup>();
    grp->GroupId = k;
    AllGroups[k] = std::move(grp);
  }
  for (auto& [k, c] : t.sounds) AllConfigs[k] = c;
  RefusedSounds = std::move(t.refused);
  loadedConfig_ = true;
  CompleteIfLoaded();
}

void AudioService::RequestCurves() {
  auto assets = CoreUtils::assetService();
  if (!assets) return;
  auto self = WeakSelf(this);
  auto h = assets->LoadAssetAsync<plat::GameObject>(kCurveAsset, [self](const std::shared_ptr<IAsset>& a) {
    AudioService* s = self.get();
    if (!s) return;
    plat::GameObject* g = a ? a->asset<plat::GameObject>() : nullptr;
    AudioAnimCurve* c = g ? g->GetComponent<AudioAnimCurve>() : nullptr;
    if (!c) {
      // The client would wait for ever on a missing content file: carry on with linear rolloff.
      s->Fatal(std::string("AudioService: the curve asset \"") + kCurveAsset +
               "\" is missing; custom rolloff curves fall back to linear");
    } else if (const CurveMap* m = c->Curves()) {
      // Copied before the asset is released below, so later lookups do not depend on it.
      s->AllAudioCurves = *m;
    }
    if (a) a->Release();
    s->loadedCurves_ = true;
    s->CompleteIfLoaded();
  });
  if (!h) {
    plat::Console::Error("AudioService: the curve asset could not be asked for");
    // Without this the module would wait for a load that was never started.
    loadedCurves_ = true;
    CompleteIfLoaded();
  }
}

// ---- the per-frame pass ----

void AudioService::Update() {
  // Fades use the unscaled frame time while playlist pauses count deltaTime, so a change of time
  // scale affects the two differently.
  const float d = plat::Time::unscaledDeltaTime();
  // The header has no increment because a discard moves the next handler into index i. With A, B,
  // C and B discarded at 1, C is now at 1 and next() leaves i alone. h may be freed by then, so
  // next() compares only its address.
  for (size_t i = 0; i < AllHandlers.size();) {
    AudioHandler* h = AllHandlers[i].get();
    const auto next = [&] {
      if (i < AllHandlers.size() && AllHandlers[i].get() == h) ++i;  // else it left the list: same index
    };
    // The weak reference empties when the object is destroyed, so a sound that lost its carrier is
    // dropped here.
    if (!h->gameObject) {
      DiscardHandler(AllHandlers[i]);
      next();
      continue;
    }
    plat::AudioSource* src = h->audioSource_.get();
    // Tested before the end-of-clip check, so that a sound on a disabled source is not taken for
    // finished. Its fade waits too.
    if (!src || !src->isActiveAndEnabled()) {
      next();
      continue;
    }
    // A source that is neither playing nor looping has come to the end of its clip.
    // NextClipPending keeps a playlist whose next clip is still loading from asking again every
    // frame.
    if (!src->isPlaying() && !src->loop && !h->NextClipPending) {
      if (!h->IsLoop) {
        DiscardHandler(AllHandlers[i]);
        next();
        continue;
      }
      const AudioConfig* cfg = h->Config.get();
      if (cfg && cfg->Intervals && !cfg->Intervals->empty()) {
        const auto& iv = *cfg->Intervals;
        // The pause is spread over frames: the first one after the clip ends draws TimeToNext,
        // later ones count it down, and the one that reaches zero plays. Intervals {2} waits 2
        // seconds each time, {2, 5} something between 2 and 5.
        if (h->TimeToNext > 0) {
          h->TimeToNext -= plat::Time::deltaTime();
          if (h->TimeToNext <= 0) {
            h->TimeToNext = 0;
            PlayNext(AllHandlers[i]);
          }
        } else {
          h->TimeToNext = iv.size() == 1 ? iv[0] : plat::Random::Range(iv[0], iv[1]);
        }
      } else {
        PlayNext(AllHandlers[i]);
      }
      // If PlayNext led to h leaving the list, index i holds another handler and is looked at
      // afresh.
      if (i >= AllHandlers.size() || AllHandlers[i].get() != h) continue;
    }
    if (h->IsFading) {
      float step = h->FadeSpeed * d;
      const bool done = Step(h->Volume, h->FadeToVolume, step);
      if (done) h->IsFading = false;
      ApplyVolume(*h);
      if (done && h->DestroyWhenDoneFade) {
        DiscardHandler(AllHandlers[i]);
        next();
        continue;
      }
    }
    next();
  }

  for (auto& [key, g] : AllGroups) {
    // The flag is raised when a group's PlayCount leaves zero or returns to it, so a second sound
    // in a playing group causes no work here.
    if (!g->IsHasPlayingStateDirty) continue;
    g->IsHasPlayingStateDirty = false;
    auto gc = AllGroupConfigs.find(key);
    if (gc == AllGroupConfigs.end() || !gc->second->AffectedVolumeModifyGroups) continue;
    for (const auto& [k, factor] : *gc->second->AffectedVolumeModifyGroups) {
      auto kg = AllGroups.find(k);
      if (kg == AllGroups.end()) continue;
      for (const auto& ph : kg->second->PlayingHandler) {
        // A new target would make a sound on its way out end at that volume instead of at zero.
        if (ph->FadingOut()) continue;
        // The volume is worked out anew from all modifying groups, not from this one factor, so
        // several active groups combine. A running fade keeps its speed and gets the new target;
        // otherwise going from 1 to 0.5 at 2 a second takes a quarter of a second.
        const float v = GroupVolume(*ph);
        if (ph->IsFading)
          ph->FadeToVolume = v;
        else
          Fade(*ph, v, 2.0f, false);
      }
    }
  }

  if (envSoundMgr_) envSoundMgr_->Update();

  if (isFadingAudioListener_) {
    // Each frame goes on from the listener's present volume, so no starting value has to be
    // stored.
    float v = plat::AudioListener::volume();
    if (Step(v, fadingAudioListenerVolume_, fadingAudioListenerSpeed_ * d)) isFadingAudioListener_ = false;
    plat::AudioListener::SetVolume(v);
  }
}

// ---- volumes ----

float AudioService::GroupVolume(const AudioHandler& h) const {
  // Mute overrides the rest. Otherwise the base volume is multiplied by the factor of each
  // modifying group that has a sound playing: base 0.8 with one active factor of 0.5 gives 0.4.
  if (!h.GroupConfig) return 1.0f;
  if (h.Group) {
    auto g = AllGroups.find(h.Group->GroupId);
    if (g != AllGroups.end() && g->second->Mute) return 0.0f;
  }
  float v = h.GroupConfig->BaseVolume;
  if (h.GroupConfig->VolumeModifyGroups)
    for (const auto& [k, factor] : *h.GroupConfig->VolumeModifyGroups) {
      auto g = AllGroups.find(k);
      if (g != AllGroups.end() && g->second->PlayCount > 0) v *= factor;
    }
  return v;
}

void AudioService::ApplyVolume(AudioHandler& h) const {
  // Only the product goes to the source: Volume 0.5 with an sfx volume of 0.8 gives 0.4. Since
  // h.Volume itself is untouched, reapplying does not pile up the factors.
  if (plat::AudioSource* s = h.audioSource_.get()) s->volume = h.Volume * (h.IsSfx ? sfxVolume_ : musicVolume_);
}

void AudioService::Fade(AudioHandler& h, float to, float speed, bool destroy) {
  if (h.FadingOut()) return;
  // Step would never report arrival at NaN, and the fade would run for good.
  if (std::isnan(to)) to = 0;
  h.FadeVolume(to, speed, destroy);
}

static bool CheckVolume(const char* op, float& v) {
  if (!Bad(v)) return true;
  plat::Console::Error(std::string("AudioService.") + op + ": a negative or NaN volume is ignored");
  return false;
}

void AudioService::SetSfxVolume(float v) {
  if (!CheckVolume("SetSfxVolume", v) || v == sfxVolume_) return;
  sfxVolume_ = v;
  ReapplyVolumes();
}

void AudioService::SetMusicVolume(float v) {
  if (!CheckVolume("SetMusicVolume", v) || v == musicVolume_) return;
  musicVolume_ = v;
  ReapplyVolumes();
}

void AudioService::ReapplyVolumes() {
  // The simple handler is not in AllHandlers, so the loop below would miss its source.
  AudioHandler& simple = SimpleHandler();
  if (plat::AudioSource* s = simple.audioSource()) s->volume = sfxVolume_ * simple.Volume;
  const auto copy = AllHandlers;
  for (const auto& h : copy) {
    plat::AudioSource* s = h->audioSource_.get();
    if (h->gameObject && s && s->isPlaying()) ApplyVolume(*h);
  }
}

plat::GameObject* AudioService::Holder() {
  // The reference is weak, so a holder destroyed from outside is made again on the next call.
  if (plat::GameObject* g = handlerObj_.get()) return g;
  plat::GameObject* g = plat::GameObject::Create(kHolderName);
  handlerObj_ = plat::MakeWeak(g);
  return g;
}

AudioHandler& AudioService::SimpleHandler() {
  // A handler whose object is gone can no longer make a source, so it is replaced as a whole. The
  // new source gets the sfx volume directly, as ApplyVolume is not run for this handler.
  if (!simple2dHandler_ || !simple2dHandler_->gameObject) {
    simple2dHandler_ = AudioHandler::GetHandler(Holder());
    if (plat::AudioSource* s = simple2dHandler_->audioSource()) s->volume = sfxVolume_;
  }
  return *simple2dHandler_;
}

void AudioService::SetHandlerVolume(AudioHandlerPtr h, float volume) {
  if (!h) return;
  if (std::isnan(volume) || volume < 0) {
    plat::Console::Error("AudioService.SetHandlerVolume: a negative or NaN volume; the sound is silenced");
    volume = 0;
  }
  h->Volume = volume;
  ApplyVolume(*h);
  // Clearing both flags also cancels a fade to stop, so a sound on its way out stays alive at the
  // new volume.
  h->IsFading = false;
  h->DestroyWhenDoneFade = false;
}

void AudioService::FadeHandlerVolume(AudioHandlerPtr h, float toVolume, float speed, bool destroyWhenDone) {
  if (!h) return;
  // A fade with speed 0 would not arrive, so the target is taken at once: volume 0.5 with speed 0
  // sets 0.5, and volume -1 sets 0. A sound already fading out is left to finish.
  if (Bad(toVolume) || Bad(speed) || speed == 0) {
    plat::Console::Error("AudioService.FadeHandlerVolume: a negative, zero or NaN volume or speed; the volume is set at once");
    if (h->FadingOut()) return;
    h->Volume = Bad(toVolume) ? 0 : toVolume;
    ApplyVolume(*h);
    h->IsFading = false;
    if (destroyWhenDone) DiscardHandler(h);
    return;
  }
  Fade(*h, toVolume, speed, destroyWhenDone);
}

// ---- choosing and loading clips ----

const std::vector<std::string>* AudioService::ClipList(const AudioConfig& cfg) {
  // With a channel key the current channel number is the index, so channel 2 takes the third list.
  // A number outside the lists gives null, which callers must test before using the list.
  if (cfg.ChannelKey.empty()) return &cfg.AudioNames;
  const int ch = GetChannel(cfg.ChannelKey);
  if (!cfg.ChannelAudioNames || ch < 0 || size_t(ch) >= cfg.ChannelAudioNames->size()) return nullptr;
  return &(*cfg.ChannelAudioNames)[size_t(ch)];
}

std::string AudioService::ChooseClip(const std::string& name, const AudioConfig* cfg) {
  // A name without configuration serves as the clip name itself. An empty result means there is
  // nothing to load.
  if (!cfg) return name;
  if (cfg->ChannelKey.empty()) {
    switch (cfg->PlayMode) {
      case AudioConfig::EPlayMode::Normal:
        return cfg->AudioName;
      case AudioConfig::EPlayMode::List:
        // The first entry matches a new handler's AudioIndex of 0, so PlayNext goes on from there.
        return cfg->AudioNames.empty() ? std::string() : cfg->AudioNames[0];
      case AudioConfig::EPlayMode::Random:
        return cfg->AudioNames.empty() ? std::string()
                                       : cfg->AudioNames[size_t(plat::Random::Range(0, int(cfg->AudioNames.size())))];
    }
  }
  const std::vector<std::string>* l = ClipList(*cfg);
  if (!l || l->empty()) return {};
  if (cfg->PlayMode == AudioConfig::EPlayMode::Random) return (*l)[size_t(plat::Random::Range(0, int(l->size())))];
  return (*l)[0];
}

void AudioService::LoadClip(const std::string& clip, std::function<void(plat::AudioClip*)> done) {
  auto assets = CoreUtils::assetService();
  if (!assets) {
    plat::Console::Error("AudioService: no asset service; \"" + clip + "\" is not played");
    return;
  }
  // The source shares the clip, so the handle goes as soon as the clip is taken.
  auto h = assets->LoadAssetAsync<plat::AudioClip>(clip, [done = std::move(done), clip](const std::shared_ptr<IAsset>& a) {
    plat::AudioClip* c = a ? a->asset<plat::AudioClip>() : nullptr;
    // keep holds the clip through Release and the call to done. A receiver that needs it longer
    // takes its own share before returning. A failed load also reaches done, with null.
    std::shared_ptr<plat::AudioClip> keep = c ? c->shared_from_this() : nullptr;
    if (a) a->Release();
    if (!c) plat::Console::Error("AudioService: no sound clip \"" + clip + "\"");
    done(keep.get());
  });
  if (!h) plat::Console::Error("AudioService: the clip \"" + clip + "\" could not be asked for");
}

// ---- starting ----

void AudioService::Play(const std::string& name, plat::GameObject* obj, plat::Vector3 pos, Start how,
                        AudioHandlerCallback callback) {
  auto it = AllConfigs.find(name);
  std::shared_ptr<const AudioConfig> cfg = it == AllConfigs.end() ? nullptr : it->second;
  // Refused names are tested first, because ChooseClip would take a name without configuration for
  // a clip.
  const std::string clip = RefusedSounds.contains(name) ? std::string() : ChooseClip(name, cfg.get());
  if (!clip.empty()) {
    // Without configuration there is no limit, group or playlist to track, so no handler is made.
    // Such a sound cannot be found or stopped by name.
    if (!cfg && how.where == Where::Holder && !how.loop && how.isSfx) {
      // Untracked one-shot on the simple handler.
      auto self = WeakSelf(this);
      LoadClip(clip, [self](plat::AudioClip* c) {
        AudioService* s = self.get();
        if (!s || !c) return;
        if (plat::AudioSource* src = s->SimpleHandler().audioSource()) src->PlayOneShot(c->shared_from_this());
      });
    } else if (how.where == Where::Given && !obj) {
      if (!how.is3D) plat::Console::Warning("AudioService: \"" + name + "\" was asked to play on no object");
      else {
        // Begin makes an object for a 3D handler that has none, here at the handler's default pos.
        auto h = std::make_shared<AudioHandler>(nullptr);
        h->AudioName = name;
        StartHandler(h, cfg, clip, how, [callback](const AudioHandlerPtr& x) {
          if (callback) callback(x);
        });
      }
    } else {
      // A sound at a position gets no object yet; Begin makes it once the clip is loaded and the
      // limits allow the start.
      plat::GameObject* on = how.where == Where::Holder ? Holder() : how.where == Where::Given ? obj : nullptr;
      auto h = std::make_shared<AudioHandler>(on);
      h->pos = pos;
      h->IsSfx = how.isSfx;
      h->AudioName = name;
      // Set while the clip is still loading. IsPlaying is false until Begin, and PlayBgm tests it
      // before fading the old music.
      if (!how.isSfx) curBgmHandler_ = h;
      StartHandler(h, cfg, clip, how, [callback](const AudioHandlerPtr& x) {
        if (callback) callback(x);
      });
    }
  }
  if (callback) callback(nullptr);
}

void AudioService::StartHandler(AudioHandlerPtr h, std::shared_ptr<const AudioConfig> cfg, std::string clip,
                                Start how, std::function<void(const AudioHandlerPtr&)> onStarted) {
  auto self = WeakSelf(this);
  // h is held strongly, since no list owns it until Begin adds it. onStarted runs only if Begin
  // reports a playing sound.
  LoadClip(clip, [self, h, cfg, how, onStarted = std::move(onStarted)](plat::AudioClip* c) {
    AudioService* s = self.get();
    if (!s) return;
    if (s->Begin(h, cfg, c, how) && onStarted) onStarted(h);
  });
}

// True means the sound is playing and in AllHandlers. The limits are tested before an object or
// source is made, so a start they refuse leaves nothing to clean up.
bool AudioService::Begin(const AudioHandlerPtr& h, const std::shared_ptr<const AudioConfig>& cfg,
                         plat::AudioClip* clip, Start how) {
  // a.
  const std::string name = h->AudioName;
  std::shared_ptr<AudioGroup> group;
  std::shared_ptr<const AudioGroupConfig> groupCfg;
  if (cfg) {
    if (auto g = AllGroups.find(cfg->GroupId); g != AllGroups.end()) group = g->second;
    if (auto g = AllGroupConfigs.find(cfg->GroupId); g != AllGroupConfigs.end()) groupCfg = g->second;
  }
  AudioPlayInfo& info = AllAudioPlayInfos[name];
  info.AudioName = name;
  h->Group = group;
  h->GroupConfig = groupCfg;
  h->Config = cfg;
  // b.
  if (cfg && cfg->MaxPlayCount != -1 && info.PlayCount >= cfg->MaxPlayCount) {
    if (cfg->MaxCountAction == EAudioMaxCountAction::DontPlay) return false;
    // With a limit of 2 and two playing, the first of this name in AllHandlers is stopped,
    // OnHandlerDestroy lowers the count to 1, and this start brings it back to 2. The group count
    // has then fallen too, before the group limit is tested.
    StopByName(name);
  }
  // c.
  if (groupCfg && group && groupCfg->MaxPlayCount != -1 && group->PlayCount >= groupCfg->MaxPlayCount) {
    if (groupCfg->MaxCountAction == EAudioMaxCountAction::StopPrevious) {
      // The front entry makes room whatever its name is, as the limit belongs to the group.
      if (!group->PlayingHandler.empty()) StopByHandler(group->PlayingHandler.front());
    } else if (groupCfg->MaxCountAction == EAudioMaxCountAction::DontPlay) {
      return false;
    }
  }
  // d.
  if (!clip) return false;
  // e.
  if (how.is3D && !h->gameObject) {
    plat::GameObject* g = plat::GameObject::Create(name);
    g->transform().SetPosition(h->pos);
    h->gameObject = plat::MakeWeak(g);
    // Makes DiscardHandler destroy the object with the sound; an object given by the caller is
    // left alone.
    h->IsDestroyObj = true;
  }
  // A new handler has no stored source, so tracked sounds on the shared holder each get their own
  // component.
  plat::AudioSource* src = h->audioSource();
  if (!src) return false;
  // f.
  if (how.is3D && isEnabled3DSound_) {
    // A key without a preset leaves the source's settings as they are.
    auto p = All3DConfigs.find(cfg ? std::string_view(cfg->Config3DKey) : std::string_view("default"));
    if (p != All3DConfigs.end()) Apply3D(*src, p->second);
  }
  // g.
  h->IsLoop = how.loop;
  h->Volume = GroupVolume(*h);
  ApplyVolume(*h);
  src->SetClip(clip->shared_from_this());
  // Only single-clip sounds loop in the source. List and Random have to stop after each clip so
  // that Update can call PlayNext, and h->IsLoop keeps Update from discarding them.
  src->loop = how.loop && (!cfg || cfg->PlayMode == AudioConfig::EPlayMode::Normal);
  // h.
  src->Play();
  if (group) {
    // Only the step from 0 to 1 changes the volume of the groups this one scales; the next Update
    // acts on the flag.
    if (group->PlayCount == 0) group->IsHasPlayingStateDirty = true;
    ++group->PlayCount;
  }
  ++info.PlayCount;
  // OnHandlerDestroy lowers the counters only for a handler with this set, so it goes with the two
  // increments above.
  h->IsPlaying = true;
  // i.
  if (cfg && cfg->FadeInTime > 0) {
    const float to = h->Volume;
    h->Volume = 0;
    src->volume = 0;
    // Speed is volume per second: a FadeInTime of 2 gives 0.5, a two-second climb to 1. A lower
    // target is reached sooner.
    Fade(*h, to, 1.0f / cfg->FadeInTime, false);
  }
  // j.
  AddHandler(h);
  return true;
}

void AudioService::Apply3D(plat::AudioSource& s, const Audio3DConfig& c) const {
  // An empty key and a key without a loaded curve both end in linear rolloff.
  auto curve = c.CurveKey.empty() ? AllAudioCurves.end() : AllAudioCurves.find(c.CurveKey);
  if (curve != AllAudioCurves.end()) {
    s.rolloffMode = plat::AudioRolloffMode::Custom;
    s.SetCustomRolloff(curve->second);
  } else {
    s.rolloffMode = plat::AudioRolloffMode::Linear;
  }
  s.dopplerLevel = c.DopplerLevel;
  s.minDistance = c.MinDistance;
  s.maxDistance = c.MaxDistance;
  s.spatialBlend = c.SpatialBlend;
  s.spread = c.Spread;
}

void AudioService::PlayOneShot(const std::string& name, AudioHandlerCallback cb) {
  // The braces give where to play, then loop, then is3D.
  Play(name, nullptr, {}, {Where::Holder, false, false}, std::move(cb));
}
void AudioService::PlayOneShot3D(const std::string& name, plat::GameObject* obj, AudioHandlerCallback cb) {
  Play(name, obj, {}, {Where::Given, false, true}, std::move(cb));
}
void AudioService::PlayOneShotAtPos(const std::string& name, plat::Vector3 pos, AudioHandlerCallback cb) {
  Play(name, nullptr, pos, {Where::AtPos, false, true}, std::move(cb));
}
void AudioService::PlayLoop(const std::string& name, AudioHandlerCallback cb) {
  Play(name, nullptr, {}, {Where::Holder, true, false}, std::move(cb));
}
void AudioService::PlayLoop2D(const std::string& name, plat::GameObject* obj, AudioHandlerCallback cb) {
  // A 2D start needs its object: Play only logs a warning when obj is null.
  Play(name, obj, {}, {Where::Given, true, false}, std::move(cb));
}
void AudioService::PlayLoop3D(const std::string& name, plat::GameObject* obj, AudioHandlerCallback cb) {
  Play(name, obj, {}, {Where::Given, true, true}, std::move(cb));
}
void AudioService::PlayLoopAtPos(const std::string& name, plat::Vector3 pos, AudioHandlerCallback cb) {
  Play(name, nullptr, pos, {Where::AtPos, true, true}, std::move(cb));
}

void AudioService::GetSfxTime(const std::string& name, AudioTimeCallback callback) {
  auto it = AllConfigs.find(name);
  // The clip is chosen anew, so for a Random sound the measured clip can differ from the one a
  // later play picks.
  const std::string clip = ChooseClip(name, it == AllConfigs.end() ? nullptr : it->second.get());
  if (!clip.empty() && callback)
    LoadClip(clip, [callback](plat::AudioClip* c) {
      if (c) callback(c->length());
    });
  if (callback) callback(0.0f);
}

// ---- music ----

void AudioService::PlayBgm(const std::string& name) {
  if (name == curBgmName_) return;
  // FadeToStop clears curBgmName_, so the new name is stored after it. At 0.8 a second, music at
  // volume 1 takes 1.25 seconds to fade, and the new piece may start over it.
  if (curBgmHandler_ && curBgmHandler_->IsPlaying && !curBgmHandler_->IsDestroyed)
    FadeToStop(curBgmHandler_, 0.8f, false);
  curBgmName_ = name;
  Play(name, nullptr, {}, {Where::Holder, true, false, false}, nullptr);
}

// ---- playlists ----

void AudioService::PlayNext(const AudioHandlerPtr& h) {
  const AudioConfig* cfg = h->Config.get();
  if (!cfg) return;
  const std::vector<std::string>* list = ClipList(*cfg);
  if (!list || list->empty()) return;
  const int n = int(list->size());
  plat::AudioSource* src = h->audioSource_.get();
  switch (cfg->PlayMode) {
    case AudioConfig::EPlayMode::Random: {
      h->AudioIndex = plat::Random::Range(0, n);
      // Avoids the same clip twice in a row: with three names and a draw of 2 that is still in the
      // source, k = 1 tries (2 + 1) % 3 = 0. If all names are the same, the draw stands.
      if (src && src->clip() && (*list)[size_t(h->AudioIndex)] == src->clip()->name())
        for (int k = 1; k < n; ++k) {
          const int at = (h->AudioIndex + k) % n;
          if ((*list)[size_t(at)] != src->clip()->name()) {
            h->AudioIndex = at;
            break;
          }
        }
      break;
    }
    case AudioConfig::EPlayMode::List:
      // Wraps at the end: index 2 of 3 is followed by 0.
      h->AudioIndex = (h->AudioIndex + 1) % n;
      break;
    case AudioConfig::EPlayMode::Normal:
      break;
  }
  // Random and List are already in range; the test covers Normal, which keeps the index it had.
  if (h->AudioIndex < 0 || h->AudioIndex >= n) h->AudioIndex = 0;
  // Raised before the request because the callback lowers it; the other way round, a load that
  // finished at once would leave it set.
  h->NextClipPending = true;
  std::weak_ptr<AudioHandler> wh = h;
  auto self = WeakSelf(this);
  LoadClip((*list)[size_t(h->AudioIndex)], [self, wh](plat::AudioClip* c) {
    AudioService* s = self.get();
    auto h = wh.lock();
    if (!s || !h) return;
    // Lowered before the early returns, so that after a failed load Update can move on to another
    // entry.
    h->NextClipPending = false;
    plat::AudioSource* src = h->audioSource_.get();
    if (!c || h->IsDestroyed || !src || !src->isActiveAndEnabled()) return;
    src->SetClip(c->shared_from_this());
    src->Play();
    if (h->Config && h->Config->FadeInTime > 0) {
      // The fade-in applies to each following clip too, back up to the volume the handler had.
      const float to = h->Volume;
      h->Volume = 0;
      s->ApplyVolume(*h);
      s->Fade(*h, to, 1.0f / h->Config->FadeInTime, false);
    }
  });
}

// ---- stopping ----

void AudioService::DiscardHandler(const AudioHandlerPtr& hp) {
  AudioHandlerPtr h = hp;  // the list may hold the only reference
  // The lists and counters are updated first. Discard calls OnHandlerDestroy again, which no
  // longer finds the handler and returns, so the counters fall only once.
  OnHandlerDestroy(h);
  h->Discard();
  if (h->IsDestroyObj)
    if (plat::GameObject* g = h->gameObject.get()) plat::DestroyImmediate(g);
}

void AudioService::StopByHandler(AudioHandlerPtr h) {
  if (!h) return;
  // With the name forgotten, PlayBgm can start the same music again.
  if (h == curBgmHandler_) curBgmName_.clear();
  // A handler that has not started or was already discarded is not in the list and is left as it
  // is.
  if (std::find(AllHandlers.begin(), AllHandlers.end(), h) != AllHandlers.end()) DiscardHandler(h);
}

void AudioService::StopByName(const std::string& name) {
  if (auto h = GetHandlerByName(name)) StopByHandler(h);
}

void AudioService::StopAllByName(const std::string& name) {
  // The loop runs over the returned vector, so removals from AllHandlers do not disturb it.
  for (const auto& h : GetHandlersByName(name)) StopByHandler(h);
}

AudioHandlerPtr AudioService::GetHandlerByName(const std::string& name) {
  for (const auto& h : AllHandlers)
    if (h->AudioName == name) return h;
  return nullptr;
}

std::vector<AudioHandlerPtr> AudioService::GetHandlersByName(const std::string& name) {
  std::vector<AudioHandlerPtr> out;
  for (const auto& h : AllHandlers)
    if (h->AudioName == name) out.push_back(h);
  return out;
}

void AudioService::AddHandler(AudioHandlerPtr h) {
  if (!h) return;
  AllHandlers.push_back(h);
  if (h->Group) h->Group->PlayingHandler.push_back(h);
}

void AudioService::OnHandlerDestroy(AudioHandlerPtr h) {
  if (!h) return;
  auto it = std::find(AllHandlers.begin(), AllHandlers.end(), h);
  if (it == AllHandlers.end()) return;
  if (h->IsPlaying) {
    // When the last sound of the group goes, the dirty flag makes the next Update recompute the
    // volumes of the groups it scaled.
    if (h->Group && h->Group->PlayCount > 0)
      if (--h->Group->PlayCount == 0) h->Group->IsHasPlayingStateDirty = true;
    if (auto p = AllAudioPlayInfos.find(h->AudioName); p != AllAudioPlayInfos.end() && p->second.PlayCount > 0)
      --p->second.PlayCount;
  }
  AllHandlers.erase(std::find(AllHandlers.begin(), AllHandlers.end(), h));
  if (h->Group) {
    auto& l = h->Group->PlayingHandler;
    if (auto g = std::find(l.begin(), l.end(), h); g != l.end()) l.erase(g);
  }
}

// Returns the handler that is fading. After a detach that is a new one, and the caller has to go
// on with it because h has left the lists.
AudioHandlerPtr AudioService::FadeToStop(AudioHandlerPtr h, float speed, bool isDetach) {
  if (!h) return nullptr;
  if (h == curBgmHandler_) curBgmName_.clear();
  AudioHandlerPtr fading = h;
  plat::AudioSource* old = h->audioSource_.get();
  // Detaching moves the sound to an object of its own, so the fade does not depend on the caller's
  // object. A handler with IsDestroyObj already has one.
  if (isDetach && !h->IsDestroyObj && old && old->clip() &&
      std::find(AllHandlers.begin(), AllHandlers.end(), h) != AllHandlers.end()) {
    plat::GameObject* g = plat::GameObject::Create(old->clip()->name());
    if (plat::GameObject* from = h->gameObject.get()) g->transform().SetPosition(from->transform().position());
    auto n = std::make_shared<AudioHandler>(g);
    n->Config = h->Config;
    n->Group = h->Group;
    n->GroupConfig = h->GroupConfig;
    n->AudioName = h->AudioName;
    n->IsSfx = h->IsSfx;
    n->IsLoop = h->IsLoop;
    n->Volume = h->Volume;
    n->IsDestroyObj = true;
    // Set by hand, as Begin is not run for the copy and the counters are not raised again.
    n->IsPlaying = true;
    plat::AudioSource* s = n->audioSource();
    s->SetClip(old->clip());
    s->loop = old->loop;
    s->volume = old->volume;
    s->rolloffMode = old->rolloffMode;
    s->dopplerLevel = old->dopplerLevel;
    s->minDistance = old->minDistance;
    s->maxDistance = old->maxDistance;
    s->spatialBlend = old->spatialBlend;
    if (old->rolloffMode == plat::AudioRolloffMode::Custom) s->SetCustomRolloff(old->customRolloff());
    // Read before the old source stops, so the copy goes on from the same sample.
    const std::int64_t at = old->timeSamples();
    old->Stop();
    // The old handler leaves without touching the counters: the new one carries them.
    h->IsPlaying = false;
    AllHandlers.erase(std::find(AllHandlers.begin(), AllHandlers.end(), h));
    if (h->Group) {
      auto& l = h->Group->PlayingHandler;
      if (auto it = std::find(l.begin(), l.end(), h); it != l.end()) l.erase(it);
    }
    s->Play();
    s->SetTimeSamples(at);
    AddHandler(n);
    if (h == curBgmHandler_) curBgmHandler_ = n;
    fading = n;
  }
  // A sound already on its way out keeps the speed it has.
  if (!fading->FadingOut()) {
    if (Bad(speed) || speed == 0) {
      plat::Console::Error("AudioService.FadeToStop: a negative, zero or NaN speed; the sound stops at once");
      StopByHandler(fading);
    } else {
      // The last argument makes Update discard the sound at zero; from volume 1 at 0.5 a second
      // that takes two seconds.
      Fade(*fading, 0.0f, speed, true);
    }
  }
  return fading;
}

void AudioService::Clear() {
  // Stopping erases from AllHandlers, so the loop needs a copy.
  const auto copy = AllHandlers;
  for (const auto& h : copy) StopByHandler(h);
  AllGroups.clear();
  AllAudioPlayInfos.clear();
  curBgmName_.clear();
  curBgmHandler_.reset();
}

void AudioService::StopGroupByName(const std::string& groupName) {
  auto g = AllGroups.find(groupName);
  if (g == AllGroups.end()) return;
  const auto copy = g->second->PlayingHandler;
  // Goes from the newest sound to the oldest, over a copy because each stop erases from
  // PlayingHandler.
  for (auto it = copy.rbegin(); it != copy.rend(); ++it) StopByHandler(*it);
}

void AudioService::MuteGroup(const std::string& groupName, bool mute) {
  auto g = AllGroups.find(groupName);
  if (g == AllGroups.end()) return;
  // Set before the loop because GroupVolume reads the flag.
  g->second->Mute = mute;
  for (const auto& h : g->second->PlayingHandler) {
    const float v = GroupVolume(*h);
    h->Volume = v;
    if (!h->FadingOut()) Fade(*h, v, 0.5f, false);
  }
}

// ---- listener ----

void AudioService::OnGamePause(bool isPause) {
  // During a listener fade the next Update would move the volume on anyway, so the call does
  // nothing.
  if (isFadingAudioListener_) return;
  plat::AudioListener::SetVolume(isPause ? 0.0f : 1.0f);
}

void AudioService::FadeAudioListener(float toVolume, float speed) {
  if (Bad(toVolume) || Bad(speed) || speed == 0) {
    plat::Console::Error("AudioService.FadeAudioListener: a negative, zero or NaN volume or speed; set at once");
    plat::AudioListener::SetVolume(Bad(toVolume) ? 0.0f : toVolume);
    isFadingAudioListener_ = false;
    return;
  }
  // Only the target and speed are stored here. A call during a running fade replaces both, and
  // Update goes on from the volume reached.
  isFadingAudioListener_ = true;
  fadingAudioListenerVolume_ = toVolume;
  fadingAudioListenerSpeed_ = speed;
}

// ---- channels ----

int AudioService::GetChannel(const std::string& key) {
  auto it = AllChannels.find(key);
  // A key that was never set counts as channel 0, so setting it to 0 first changes nothing.
  return it == AllChannels.end() ? 0 : it->second;
}

namespace {
int PositionIn(const std::vector<std::vector<std::string>>& lists, int ch, const std::string& name) {
  if (ch < 0 || size_t(ch) >= lists.size()) return -1;
  const auto& l = lists[size_t(ch)];
  auto it = std::find(l.begin(), l.end(), name);
  return it == l.end() ? -1 : int(it - l.begin());
}
const std::string* EntryAt(const std::vector<std::vector<std::string>>& lists, int ch, int pos) {
  // The -1 that PositionIn gives for a missing name is rejected here, so the two calls can be
  // nested.
  if (pos < 0 || ch < 0 || size_t(ch) >= lists.size() || size_t(pos) >= lists[size_t(ch)].size()) return nullptr;
  return &lists[size_t(ch)][size_t(pos)];
}
}  // namespace

void AudioService::SetChannel(const std::string& key, int channel) {
  const int old = GetChannel(key);
  if (channel == old) return;
  // Stored before the switch, so sounds started from now on choose from the new list. The old
  // number is still needed to find the running clip's position.
  AllChannels[key] = channel;
  if (key == "bgm")
    SwitchBgmChannel(old, channel);
  else
    SwitchChannel(key, old, channel);
}

void AudioService::SwitchBgmChannel(int old, int channel) {
  AudioHandlerPtr cur = curBgmHandler_;
  if (!cur || cur->IsDestroyed || !cur->Config || cur->Config->ChannelKey != "bgm" || !cur->IsPlaying) return;
  plat::AudioSource* src = cur->audioSource_.get();
  // A switch is not begun in the last two seconds: a 60-second clip at 58.5 is left alone.
  if (!src || !src->clip() || src->time() > src->clip()->length() - 2.0f) return;
  const auto& lists = cur->Config->ChannelAudioNames;
  if (!lists) return;
  // Clips correspond by position: the second of the old list is replaced by the second of the new
  // one. Without a counterpart the music plays on.
  const std::string* next = EntryAt(*lists, channel, PositionIn(*lists, old, src->clip()->name()));
  if (!next) return;
  auto self = WeakSelf(this);
  LoadClip(*next, [self, cur](plat::AudioClip* c) {
    AudioService* s = self.get();
    if (!s || !c) return;
    plat::AudioSource* src = cur->audioSource_.get();
    if (!src || cur->IsDestroyed) return;
    // Read after the load, as the old clip has gone on playing meanwhile.
    const float at = src->time();
    if (at > c->length() - 2.0f) return;  // too late: the clip handle is already released
    // FadeToStop clears the current name, so it is saved and put back; PlayBgm then still takes
    // this music as the current one.
    const std::string name = s->curBgmName_;
    s->FadeToStop(cur, 1.0f, false);
    s->curBgmName_ = name;
    auto h = std::make_shared<AudioHandler>(s->Holder());
    h->IsSfx = false;
    h->AudioName = name;
    s->curBgmHandler_ = h;
    if (s->Begin(h, cur->Config, c, {Where::Holder, true, false, false})) {
      if (plat::AudioSource* ns = h->audioSource_.get()) {
        // Brings the new version to the old one's position, so the two run side by side during the
        // crossfade.
        ns->SetTime(at);
        ns->Play();
        ns->SetTime(at);
      }
      const float to = s->GroupVolume(*h);
      // Replaces a fade-in that Begin may have started: the new version rises from 0 at 1 a second
      // while the old one falls at the same speed.
      h->Volume = 0;
      s->ApplyVolume(*h);
      h->IsFading = false;
      s->Fade(*h, to, 1.0f, false);
    }
  });
}

void AudioService::SwitchChannel(const std::string& key, int old, int channel) {
  const auto copy = AllHandlers;
  for (const auto& h : copy) {
    if (h->IsDestroyed || !h->Config || h->Config->ChannelKey != key || !h->Config->ChannelAudioNames) continue;
    plat::AudioSource* src = h->audioSource_.get();
    if (!src || !src->isPlaying() || !src->clip() || src->time() > src->clip()->length() - 2.0f) continue;
    const auto& lists = *h->Config->ChannelAudioNames;
    const std::string* next = EntryAt(lists, channel, PositionIn(lists, old, src->clip()->name()));
    if (!next) continue;
    std::weak_ptr<AudioHandler> wh = h;
    // The handler, its counters and its volume stay; only the clip in its source changes. The weak
    // reference keeps a pending load from holding on to a stopped sound.
    LoadClip(*next, [wh](plat::AudioClip* c) {
      auto h = wh.lock();
      if (!h || !c || h->IsDestroyed) return;
      plat::AudioSource* src = h->audioSource_.get();
      if (!src) return;
      const float at = src->time();
      if (at > c->length() - 2.0f) return;
      src->SetClip(c->shared_from_this());
      src->Play();
      // Carries the old clip's position over to the new one after it has been started.
      src->SetTime(at);
    });
  }
}

// ---- ambient emitters ----

void AudioService::SetEnvSoundMinUpdateCamDist(float v) {
  // Until Init's data callback has made the manager, these setters do nothing and the value is not
  // kept.
  if (envSoundMgr_) envSoundMgr_->MinUpdateCamDist = v;
}
void AudioService::SetEnvSoundMaxPlayCount(int n) {
  if (envSoundMgr_) envSoundMgr_->MaxPlayCount = n;
}
void AudioService::SetEnvSoundLodDistance(float v) {
  if (envSoundMgr_) envSoundMgr_->LodDistance = v;
}
void AudioService::Register(EnvSoundHandler* comp) {
  // A component passed in before the manager exists is not remembered, so it has to be registered
  // after that.
  if (envSoundMgr_ && comp) envSoundMgr_->Register(comp);
}
void AudioService::UnRegister(EnvSoundHandler* comp) {
  if (envSoundMgr_ && comp) envSoundMgr_->UnRegister(comp);
}

}  // namespace Tavorine
