// The sound service: callback order, limits, ducking, muting, music, channels, playlists, fades,
// stopping, the listener and 3D sounds without an object.
#include "AudioFixture.h"

namespace audiotest {
namespace {

using Tavorine::AudioConfig;

// Reads the volume on the source, after the music or effects setting is applied, where the
// handler's Volume is the value before it. -1 stands for no handler or no source, so it cannot be
// mistaken for silence.
float Heard(const AudioHandlerPtr& h) { return h && h->audioSource_ ? h->audioSource_->volume : -1.0f; }

TEST_F(AudioTest, TheEmptyCallComesBeforeReturnAndTheHandlerInALaterFrame) {
  DefaultTables();
  Boot();
  std::vector<std::string> calls;
  // Records which request was answered and with which handler, so one list shows the order across
  // several sounds.
  auto note = [&](const char* what) {
    return Tavorine::AudioHandlerCallback([&calls, what](AudioHandlerPtr h) {
      calls.push_back(std::string(what) + (h ? ":" + h->AudioName : ":none"));
    });
  };
  svc->PlayOneShot("click", note("click"));
  svc->PlayOneShot("free", note("free"));
  EXPECT_EQ(calls, (std::vector<std::string>{"click:none", "free:none"}));
  // Nothing is tracked until the clip has arrived.
  EXPECT_TRUE(svc->AllHandlers.empty());
  Frame();
  // The sound without configuration gets no second call, although it does play.
  EXPECT_EQ(calls, (std::vector<std::string>{"click:none", "free:none", "click:click"}));
  // The configured sound is tracked; the other plays as an untracked one-shot on the holder.
  ASSERT_EQ(svc->AllHandlers.size(), 1u);
  EXPECT_TRUE(svc->AllHandlers[0]->IsPlaying);
  EXPECT_TRUE(svc->simple2dHandler_->audioSource_->isPlaying());
  EXPECT_EQ(svc->simple2dHandler_->gameObject->name(), "2DAudioHandler");
  // A 2D sound that is given no object shares the holder's object, so stopping it must not destroy
  // that object.
  EXPECT_EQ(svc->AllHandlers[0]->gameObject.get(), svc->simple2dHandler_->gameObject.get());

  // A sound that never starts gets only the first call.
  calls.clear();
  svc->PlayOneShot("nothing-by-this-name", note("x"));
  Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"x:none"}));
}

TEST_F(AudioTest, PlayLimitsPerSoundAndPerGroup) {
  DefaultTables();
  Boot();
  struct Case {
    const char* sound;
    bool secondStarts, firstStays;
  } cases[] = {{"once", false, true}, {"replace", true, false}, {"click", true, true}};
  // The three sounds differ in their own limit: 1 with refusal, 1 with replacement, and none. At
  // most two play at once here, so the group's limit of 2 does not interfere.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sound);
    auto first = OneShot(c.sound);
    ASSERT_TRUE(first);
    auto second = OneShot(c.sound);
    EXPECT_EQ(second != nullptr, c.secondStarts);
    EXPECT_EQ(!first->IsDestroyed, c.firstStays);
    // Stopping all copies brings the counts back to zero for the next case.
    svc->StopAllByName(c.sound);
  }
  // The group Ui holds 2 and stops the oldest for a third.
  auto a = OneShot("click"), b = OneShot("click"), c = OneShot("click");
  ASSERT_TRUE(a && b && c);
  EXPECT_TRUE(a->IsDestroyed);
  EXPECT_FALSE(b->IsDestroyed);
  EXPECT_EQ(svc->AllGroups["Ui"]->PlayCount, 2);
  // Handlers are kept in start order, so the oldest is at the front and is the one given up.
  EXPECT_EQ(svc->AllGroups["Ui"]->PlayingHandler, (std::vector<AudioHandlerPtr>{b, c}));
  EXPECT_EQ(svc->AllAudioPlayInfos["click"].PlayCount, 2);
}

TEST_F(AudioTest, APlayingGroupDucksTheGroupsItScalesAndTheyComeBackWhenItEnds) {
  DefaultTables();
  Boot();
  auto ui = Loop("click");
  ASSERT_TRUE(ui);
  EXPECT_FLOAT_EQ(ui->Volume, 1.0f);
  auto talk = OneShot("talk");  // 1 s; the pass that saw it start began the fade at 2 per second
  ASSERT_TRUE(talk);
  EXPECT_TRUE(ui->IsFading);
  // The target is the base volume 1.0 times Voice's factor 0.3.
  EXPECT_FLOAT_EQ(ui->FadeToVolume, 0.3f);
  Frame(0.1f);
  // 0.1 s at 2 per second takes 0.2 off 1.0.
  EXPECT_NEAR(ui->Volume, 0.8f, 1e-5f);
  // The volume goes 0.6, 0.4 and then 0.3: the third step would reach 0.2 and is held at the
  // target, which also ends the fade.
  Frames(4, 0.1f);
  EXPECT_FLOAT_EQ(ui->Volume, 0.3f);
  EXPECT_FALSE(ui->IsFading);
  EXPECT_NEAR(Heard(ui), 0.3f, 1e-6f);
  // A new sound of the ducked group starts ducked.
  auto ui2 = OneShot("click");
  EXPECT_FLOAT_EQ(ui2->Volume, 0.3f);
  svc->StopByHandler(ui2);
  // The talk has played 0.5 s so far; six more frames take it to 1.1 s, past its length of 1 s.
  Frames(6, 0.1f);  // the talk ends
  EXPECT_TRUE(talk->IsDestroyed);
  // Rising by 0.7 at 2 per second takes 0.35 s, so four frames are enough.
  Frames(4, 0.1f);
  EXPECT_FLOAT_EQ(ui->Volume, 1.0f);
}

TEST_F(AudioTest, MuteGroupSilencesAtOnceAndNewSoundsStartSilent) {
  DefaultTables();
  Boot();
  auto a = Loop("click");
  svc->MuteGroup("Ui", true);
  // The volume is zero before any frame has run, so muting does not use the ducking fade.
  EXPECT_EQ(a->Volume, 0.0f);
  Frame(0.1f);
  EXPECT_EQ(Heard(a), 0.0f);
  EXPECT_FALSE(a->IsFading);
  auto b = OneShot("click");
  EXPECT_EQ(Heard(b), 0.0f);
  svc->MuteGroup("Ui", false);
  Frame(0.1f);
  // Unmuting is immediate too. A fade at 2 per second would have reached only 0.2 in this frame.
  EXPECT_FLOAT_EQ(Heard(a), 1.0f);
  svc->MuteGroup("NoSuchGroup", true);  // nothing
}

TEST_F(AudioTest, MusicTheSameNameDoesNothingAnotherFadesTheOldOut) {
  DefaultTables();
  Boot();
  svc->PlayBgm("theme");
  Frame();
  auto theme = svc->curBgmHandler_;
  ASSERT_TRUE(theme && theme->IsPlaying);
  EXPECT_FALSE(theme->IsSfx);
  EXPECT_FLOAT_EQ(theme->Volume, 0.8f);
  EXPECT_EQ(svc->GetCurBgmName(), "theme");
  // An unchanged load count proves that the second request for the same music was dropped before
  // it asked for a clip.
  const size_t loads = assets->loads.size();
  svc->PlayBgm("theme");
  Frame();
  EXPECT_EQ(assets->loads.size(), loads);
  EXPECT_EQ(svc->curBgmHandler_, theme);

  svc->SetMusicVolume(0.5f);
  // 0.8 times 0.5. The setting acts on the source only, so the next music still reports a Volume
  // of 0.8.
  EXPECT_FLOAT_EQ(Heard(theme), 0.4f);
  svc->PlayBgm("battle");
  EXPECT_TRUE(theme->FadingOut());
  // The speed equals the current volume, so the fade-out lasts 1 s whatever the volume is: 0.8 at
  // 0.8 per second.
  EXPECT_FLOAT_EQ(theme->FadeSpeed, 0.8f);
  Frame();
  auto battle = svc->curBgmHandler_;
  // The current music changes only when the new clip has arrived; until then it is the one fading
  // out.
  ASSERT_NE(battle, theme);
  EXPECT_FLOAT_EQ(battle->Volume, 0.8f);
  Frames(5, 0.2f);  // 0.8 at 0.8 per second
  EXPECT_TRUE(theme->IsDestroyed);
  EXPECT_EQ(svc->GetCurBgmName(), "battle");
}

TEST_F(AudioTest, SetChannelCrossFadesMusicAtTheSamePlaybackTimeOnlyWithTimeLeft) {
  DefaultTables();
  Boot();
  // Sound has no channel arguments, so the channels go into a copy of the configuration, which
  // then replaces the loaded one.
  auto cfg = std::make_shared<AudioConfig>(*svc->AllConfigs["theme"]);
  cfg->ChannelKey = "bgm";
  cfg->ChannelAudioNames = std::vector<std::vector<std::string>>{{"day", "day2"}, {"night", "night2"}};
  svc->AllConfigs["theme"] = cfg;
  assets->Clip("day", 12.0f);
  assets->Clip("night", 12.0f);
  svc->PlayBgm("theme");
  Frame();
  auto day = svc->curBgmHandler_;
  ASSERT_TRUE(day);
  // With no channel chosen yet, index 0 applies, and its first name is played.
  EXPECT_EQ(day->audioSource_->clip()->name(), "day");
  Frames(10, 0.2f);  // 2 s in, 10 s left
  svc->SetChannel("bgm", 1);
  EXPECT_EQ(svc->GetChannel("bgm"), 1);
  Frame();
  auto night = svc->curBgmHandler_;
  ASSERT_NE(night, day);
  EXPECT_EQ(night->audioSource_->clip()->name(), "night");
  // The new clip starts where the old one stands, so both channels stay in step during the
  // cross-fade.
  EXPECT_NEAR(night->audioSource_->time(), 2.0f, 1e-3f);
  EXPECT_TRUE(day->FadingOut());
  EXPECT_FLOAT_EQ(day->FadeSpeed, 1.0f);
  EXPECT_EQ(night->Volume, 0.0f);
  EXPECT_FLOAT_EQ(night->FadeToVolume, 0.8f);
  // Both sides move at 1 per second, so the change is over after 0.8 s.
  EXPECT_FLOAT_EQ(night->FadeSpeed, 1.0f);
  EXPECT_EQ(svc->GetCurBgmName(), "theme");

  // 1.5 s left: nothing happens.
  night->audioSource_->SetTime(10.5f);
  // The clip lasts 12 s, so at 10.5 s too little is left for a cross-fade and no load may follow.
  const size_t loads = assets->loads.size();
  svc->SetChannel("bgm", 0);
  Frame();
  EXPECT_EQ(assets->loads.size(), loads);
  EXPECT_EQ(svc->curBgmHandler_, night);
}

TEST_F(AudioTest, AListPlaylistPausesOnScaledTimeARandomOneNeverRepeats) {
  Group("Ui", 1, -1, 0);
  auto list = Sound("list", 1, 1, -1, 0, {"a", "b", "c"});
  list->interval = {2, 5};
  Sound("shuffle", 1, 2, -1, 0, {"a", "b"});
  for (const char* c : {"a", "b", "c"}) assets->Clip(c, 0.5f);
  Boot();
  auto h = Loop("list");
  ASSERT_TRUE(h);
  auto clip = [&] { return h->audioSource_->clip()->name(); };
  EXPECT_EQ(clip(), "a");
  // The service steps through the playlist itself. A looping source would not end and the next
  // clip would not come.
  EXPECT_FALSE(h->audioSource_->loop);
  // 0.6 s is just past the 0.5 s clip, so the countdown has only begun.
  Frames(6, 0.1f);  // the clip ends; the pause is drawn
  ASSERT_FALSE(h->audioSource_->isPlaying());
  const float pause = h->TimeToNext;
  EXPECT_GE(pause, 2.0f);
  EXPECT_LE(pause, 5.0f);
  plat::Time::SetTimeScale(0.0f);  // paused game: the pause waits
  // This is 10 s of unscaled time, twice the longest possible pause, so a countdown on real time
  // would have run out.
  Frames(20, 0.5f);
  EXPECT_FLOAT_EQ(h->TimeToNext, pause);
  plat::Time::SetTimeScale(1.0f);
  int frames = 0;
  // The frame limit ends the loop when the next clip fails to start. The pause is at most 5 s, or
  // 50 frames.
  while (!h->audioSource_->isPlaying() && frames < 100) {
    Frame(0.1f);
    ++frames;
  }
  // The tolerance covers rounding to whole frames and the frame in which the clip loads.
  EXPECT_NEAR(frames * 0.1f, pause, 0.25f);
  EXPECT_EQ(clip(), "b");

  svc->StopByHandler(h);
  auto r = Loop("shuffle");
  ASSERT_TRUE(r);
  const size_t loads = assets->loads.size();
  std::string last = r->audioSource_->clip()->name();
  // With two names, no repeats means strict alternation. A plain random pick would pass twelve
  // rounds about once in 4096.
  for (int round = 0; round < 12; ++round) {
    Frames(6, 0.1f);
    Frame();  // the next clip arrives
    ASSERT_TRUE(r->audioSource_->isPlaying()) << round;
    const std::string now = r->audioSource_->clip()->name();
    EXPECT_NE(now, last) << round;
    last = now;
  }
  // One load per step, not one per frame while it loads.
  EXPECT_EQ(assets->loads.size() - loads, 12u);
}

TEST_F(AudioTest, FadeToStopDetachesToANewObjectAndSetHandlerVolumeCancelsIt) {
  DefaultTables();
  Boot();
  auto h = Loop("click");
  Frames(5, 0.1f);
  auto moved = svc->FadeToStop(h, 1.0f, true);
  // The fade continues under the returned handler. The old one is finished, so a caller must go on
  // with the new one.
  ASSERT_NE(moved, h);
  EXPECT_FALSE(h->IsPlaying);
  EXPECT_EQ(std::count(svc->AllHandlers.begin(), svc->AllHandlers.end(), h), 0);
  EXPECT_EQ(moved->gameObject->name(), "click");
  EXPECT_TRUE(moved->IsDestroyObj);
  // The moved sound takes over the playback time, 5 frames of 0.1 s, and does not start again.
  EXPECT_NEAR(moved->audioSource_->time(), 0.5f, 1e-3f);
  EXPECT_TRUE(moved->audioSource_->isPlaying());
  EXPECT_FALSE(h->audioSource_->isPlaying());
  EXPECT_EQ(svc->AllGroups["Ui"]->PlayCount, 1);  // carried by the new handler
  EXPECT_TRUE(moved->FadingOut());

  svc->SetHandlerVolume(moved, 0.6f);
  // 2 s is twice as long as the cancelled fade needed, so a fade still running would have
  // destroyed the handler.
  Frames(20, 0.1f);
  EXPECT_FALSE(moved->IsDestroyed);
  EXPECT_FLOAT_EQ(Heard(moved), 0.6f);

  plat::GameObject* obj = moved->gameObject.get();
  svc->FadeToStop(moved, 2.0f, true);  // already on its own object: no second move
  // 0.6 at 2 per second takes 0.3 s, within these four frames.
  Frames(4, 0.1f);
  EXPECT_TRUE(moved->IsDestroyed);
  EXPECT_FALSE(plat::MakeWeak(obj));  // its object went with it
  EXPECT_EQ(svc->AllGroups["Ui"]->PlayCount, 0);
}

TEST_F(AudioTest, PauseDuringAListenerFadeChangesNothing) {
  DefaultTables();
  Boot();
  svc->OnGamePause(true);
  EXPECT_EQ(plat::AudioListener::volume(), 0.0f);
  svc->OnGamePause(false);
  EXPECT_EQ(plat::AudioListener::volume(), 1.0f);
  svc->FadeAudioListener(0.0f, 0.5f);
  Frame(0.5f);
  // 0.5 s at 0.5 per second takes 0.25 off the full volume.
  EXPECT_FLOAT_EQ(plat::AudioListener::volume(), 0.75f);
  svc->OnGamePause(false);
  // Outside a fade, resuming sets the listener to 1. During one it leaves the volume alone, or the
  // fade would jump.
  EXPECT_FLOAT_EQ(plat::AudioListener::volume(), 0.75f);
  // 0.75 goes to 0.5, 0.25 and 0, which ends the fade in the third frame.
  Frames(3, 0.5f);
  EXPECT_EQ(plat::AudioListener::volume(), 0.0f);
  EXPECT_FALSE(svc->isFadingAudioListener_);
}

TEST_F(AudioTest, A3DSoundWithoutAnObjectPlaysOnItsOwnAtTheOriginWithThePreset) {
  DefaultTables();
  auto p = data->Add<Tavorine::AudioConfig3dDefine>();
  // A sound that names no preset looks up "default", so this row reaches "click" with no change to
  // its own row.
  p->name = "default";
  p->minDistance = 2;
  p->maxDistance = 40;
  p->spatialBlend = 1;
  p->spread = 60;
  p->curve = "Soft";
  Boot();
  auto h = Started([&](auto cb) { svc->PlayOneShot3D("click", nullptr, cb); });
  ASSERT_TRUE(h);
  ASSERT_TRUE(h->gameObject);
  EXPECT_EQ(h->gameObject->name(), "click");
  EXPECT_EQ(h->gameObject->transform().position(), plat::Vector3{});
  // The object was made for this sound alone and is destroyed with it, as the check after
  // StopByHandler shows.
  EXPECT_TRUE(h->IsDestroyObj);
  plat::AudioSource* s = h->audioSource_.get();
  EXPECT_EQ(s->rolloffMode, plat::AudioRolloffMode::Custom);
  EXPECT_FLOAT_EQ(s->maxDistance, 40);
  EXPECT_FLOAT_EQ(s->spread, 60);
  // At the maximum distance the curve is read at its end, position 1, where its value is 0.5.
  EXPECT_FLOAT_EQ(s->Attenuation(40), 0.5f);  // the curve's end
  auto weak = h->gameObject;
  svc->StopByHandler(h);
  EXPECT_FALSE(weak);

  // On a given object, with 3D off: the source keeps its own settings.
  svc->Enable3DSound(false);
  plat::GameObject* obj = plat::GameObject::Create("tower");
  auto l = Started([&](auto cb) { svc->PlayLoop3D("click", obj, cb); });
  ASSERT_TRUE(l);
  EXPECT_EQ(l->gameObject.get(), obj);
  // The preset would have set the blend to 1, so 0 shows that it was not applied.
  EXPECT_EQ(l->audioSource_->spatialBlend, 0.0f);
  // A 2D loop without an object plays nothing.
  EXPECT_FALSE(Started([&](auto cb) { svc->PlayLoop2D("click", nullptr, cb); }));
}

TEST_F(AudioTest, GetSfxTimeGivesZeroAtOnceThenTheClipLength) {
  DefaultTables();
  Boot();
  std::vector<float> got;
  // The callback runs twice: inside the call with 0, then with the length once the clip is loaded.
  // A clip without configuration works too.
  svc->GetSfxTime("free", [&](float t) { got.push_back(t); });
  EXPECT_EQ(got, (std::vector<float>{0.0f}));
  Frame();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_FLOAT_EQ(got[1], 1.0f);
}

TEST_F(AudioTest, FadeInAndStopsByNameAndGroupAndClear) {
  DefaultTables();
  Boot();
  auto f = Loop("fadein");
  EXPECT_EQ(f->Volume, 0.0f);
  Frame(1.0f);
  // A fade time of 2 s towards volume 1 gives half of it after 1 s.
  EXPECT_FLOAT_EQ(f->Volume, 0.5f);
  auto a = Loop("click");
  svc->StopGroupByName("Ui");
  EXPECT_TRUE(f->IsDestroyed && a->IsDestroyed);
  auto t = Loop("talk");
  svc->StopByName("talk");
  EXPECT_TRUE(t->IsDestroyed);
  // A destroyed handler counts as null even while the caller still holds a pointer to it.
  EXPECT_TRUE(svc->IsHandlerNull(t));
  EXPECT_TRUE(svc->IsHandlerNull(nullptr));
  Loop("click");
  svc->PlayBgm("theme");
  Frame();
  svc->Clear();
  EXPECT_TRUE(svc->AllHandlers.empty());
  EXPECT_TRUE(svc->AllGroups.empty());
  EXPECT_EQ(svc->GetCurBgmName(), "");
  // Without groups sounds still play, at their base volume, with no group limit.
  auto c1 = OneShot("click"), c2 = OneShot("click"), c3 = OneShot("click");
  ASSERT_TRUE(c1 && c2 && c3);
  // Clear removed the Ui group. With its limit of 2 still in force, the third sound would have
  // stopped this one.
  EXPECT_FALSE(c1->IsDestroyed);
  EXPECT_FLOAT_EQ(c1->Volume, 1.0f);
}

TEST_F(AudioTest, FinishedAndOrphanedHandlersLeaveInOnePassWithoutSkippingOthers) {
  DefaultTables();
  Boot();
  // The two talks start one after the other and end in the same pass, so removing the first must
  // not make the loop step over the second.
  auto a = OneShot("talk"), b = OneShot("talk"), c = Loop("click");
  plat::GameObject* obj = plat::GameObject::Create("carrier");
  auto d = Started([&](auto cb) { svc->PlayLoop2D("click", obj, cb); });
  ASSERT_TRUE(a && b && c && d);
  // The loop loses its object while playing. The service has to notice this in its pass and drop
  // the handler.
  plat::GameObject::DestroyImmediate(obj);
  // 1.1 s is past the 1 s clip, so both talks have ended.
  Frames(11, 0.1f);
  EXPECT_TRUE(a->IsDestroyed && b->IsDestroyed && d->IsDestroyed);
  EXPECT_EQ(svc->AllHandlers, (std::vector<AudioHandlerPtr>{c}));
}

TEST_F(AudioTest, BadVolumesAndSpeedsAreLoggedAndSilenceOnlyThatSound) {
  DefaultTables();
  Boot();
  auto a = Loop("click"), b = Loop("talk");
  svc->SetHandlerVolume(a, std::nanf(""));
  EXPECT_EQ(Heard(a), 0.0f);
  svc->SetSfxVolume(-1.0f);
  // A bad global setting is refused and the old value stays, while a bad volume for one handler
  // counts as 0.
  EXPECT_EQ(svc->GetSfxVolume(), 1.0f);
  svc->FadeHandlerVolume(b, 0.5f, std::nanf(""), false);
  // With an unusable speed the fade is skipped and the target applies at once.
  EXPECT_FLOAT_EQ(Heard(b), 0.5f);
  svc->FadeToStop(b, -3.0f, false);
  // A stop with a negative speed also takes effect at once, so the sound cannot hang in a fade
  // that does not end.
  EXPECT_TRUE(b->IsDestroyed);
  svc->FadeAudioListener(std::nanf(""), 1.0f);
  EXPECT_EQ(plat::AudioListener::volume(), 0.0f);
  EXPECT_TRUE(console.Has("negative or NaN"));
  EXPECT_TRUE(console.Has("negative, zero or NaN"));
  // Silenced is not stopped: the handler lives on and could be given a valid volume later.
  EXPECT_FALSE(a->IsDestroyed);
}

}  // namespace
}  // namespace audiotest
