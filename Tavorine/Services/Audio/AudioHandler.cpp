/*
 * Keeps the fade state and the audio source of a single sound. FadeVolume only records a target
 * and a speed; the service's Update moves Volume and writes it to the source. A source made on
 * demand by audioSource() is marked as self-made, and that mark decides whether Discard destroys
 * it.
 */
#include "Tavorine/Services/Audio/AudioHandler.h"

#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/IAudioService.h"

namespace Tavorine {

void AudioHandler::Reflect(plat::TypeBuilder<AudioHandler>& t) {
  using H = AudioHandler;
  t.Constructor<>();
  t.Static("GetHandler", &H::GetHandler);
  t.Field("gameObject", &H::gameObject)
      .Field("pos", &H::pos)
      .Field("AudioName", &H::AudioName)
      .Field("IsSfx", &H::IsSfx)
      .Field("IsDestroyObj", &H::IsDestroyObj)
      .Field("IsPlaying", &H::IsPlaying)
      .Field("IsLoop", &H::IsLoop)
      .Field("Volume", &H::Volume)
      .Field("IsFading", &H::IsFading)
      .Field("IsDestroyed", &H::IsDestroyed)
      .Method("GetAudioName", &H::GetAudioName)
      .Method("FadeVolume", &H::FadeVolume)
      .Method("Discard", &H::Discard);
}

// Once the weak reference has emptied, the next call adds a fresh source to the object.
plat::AudioSource* AudioHandler::audioSource() {
  if (plat::AudioSource* s = audioSource_.get()) return s;
  plat::GameObject* g = gameObject.get();
  if (!g) return nullptr;
  plat::AudioSource* s = g->AddComponent<plat::AudioSource>();
  audioSource_ = plat::MakeWeak(s);
  isSelfCreated_ = true;
  return s;
}

void AudioHandler::SetAudioSource(plat::AudioSource* source) {
  audioSource_ = plat::MakeWeak(source);
  isSelfCreated_ = false;
}

void AudioHandler::FadeVolume(float toVolume, float speed, bool destroyWhenDone) {
  // A fade that ends in a discard cannot be replaced by a later one.
  if (FadingOut()) return;
  FadeToVolume = toVolume;
  FadeSpeed = speed;
  IsFading = true;
  DestroyWhenDoneFade = destroyWhenDone;
}

void AudioHandler::Discard() {
  // Keeps this handler alive through the service's bookkeeping.
  std::shared_ptr<AudioHandler> self = weak_from_this().lock();
  // self is null for a handler not owned by a shared_ptr, and the service is then not told.
  if (auto svc = CoreUtils::audioService(); svc && self) svc->OnHandlerDestroy(self);
  if (isSelfCreated_)
    if (plat::AudioSource* s = audioSource_.get()) plat::DestroyImmediate(s);
  IsDestroyed = true;
}

}  // namespace Tavorine
