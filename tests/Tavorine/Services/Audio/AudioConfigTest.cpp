// Loading the sound configuration: row positions, mirrored links, configuration errors, bad rows,
// and the curve asset arriving before or after the tables.
#include "AudioFixture.h"

namespace audiotest {
namespace {

using Tavorine::EAudioMaxCountAction;

TEST_F(AudioTest, GroupReferencesAreRowPositionsAndLinksAreMirrored) {
  // The IDs 300, 100 and 200 disagree with the rows 1, 2 and 3, so a lookup by ID would give the
  // wrong group or none.
  Group("A", 0.5f, 3, 1)->ID = 300;
  auto b = Group("B", 1, -1, 0, true);
  b->ID = 100;
  // Row 3 is C, so B scales C by 0.5 while it plays. The two lists run in parallel, one factor for
  // each linked group.
  b->modifyGroup = {3};
  b->modifyVolume = {0.5f};
  Group("C", 1, -1, 0)->ID = 200;
  auto s = Sound("s", 2, 1, 4, 1, {"x", "y"});
  s->interval = {1.5f};
  Sound("r", 1, 2, -1, 0, {"x"})->interval = {2, 5, 9};
  // A fade time of -1 does not reject the row, since the sound is found in AllConfigs below.
  Sound("n", 3, 0, -1, 0)->fadeTime = -1;
  auto p = data->Add<Tavorine::AudioConfig3dDefine>();
  p->name = "far";
  p->spread = 60;
  p->maxDistance = 120;
  Boot();

  const auto& cs = *svc->AllConfigs.at("s");
  EXPECT_EQ(cs.GroupId, "B");  // row 2, whatever the IDs
  EXPECT_EQ(cs.PlayMode, Tavorine::AudioConfig::EPlayMode::List);
  EXPECT_EQ(cs.MaxPlayCount, 4);
  EXPECT_EQ(cs.MaxCountAction, EAudioMaxCountAction::StopPrevious);
  EXPECT_EQ(cs.AudioNames, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(cs.Intervals, (std::vector<float>{1.5f}));
  EXPECT_EQ(cs.Config3DKey, "default");
  EXPECT_EQ(cs.ChannelKey, "");
  EXPECT_EQ(svc->AllConfigs.at("r")->Intervals->size(), 3u);
  // With no interval in the row the optional stays unset; it does not become an empty list.
  EXPECT_FALSE(svc->AllConfigs.at("n")->Intervals);
  EXPECT_EQ(svc->AllConfigs.at("n")->GroupId, "C");

  const auto& gb = *svc->AllGroupConfigs.at("B");
  EXPECT_FALSE(gb.IsSfx);
  EXPECT_TRUE(svc->AllGroupConfigs.at("A")->IsSfx);
  // One link is stored at both ends: B lists C as a group it affects, and C lists B as a group
  // that scales it. A has no link, so its field stays null.
  EXPECT_EQ(*gb.AffectedVolumeModifyGroups, (std::map<std::string, float>{{"C", 0.5f}}));
  EXPECT_EQ(*svc->AllGroupConfigs.at("C")->VolumeModifyGroups, (std::map<std::string, float>{{"B", 0.5f}}));
  EXPECT_FALSE(svc->AllGroupConfigs.at("A")->VolumeModifyGroups);
  EXPECT_EQ(svc->AllGroups.size(), 3u);
  EXPECT_FLOAT_EQ(svc->All3DConfigs.at("far").Spread, 60.0f);
  ASSERT_TRUE(svc->AllAudioCurves.contains("Soft"));
}

// Each case breaks one rule of the tables. A single such error stops the whole module, unlike a
// bad value in one row, which costs only that sound.
TEST_F(AudioTest, ConfigurationErrorsLeaveTheModuleUninitialised) {
  struct Case {
    const char* what;
    std::function<void(AudioTest&)> tables;
  } cases[] = {
      {"group twice", [](AudioTest& t) { t.Group("A", 1, -1, 0), t.Group("A", 1, -1, 0); }},
      {"sound twice",
       [](AudioTest& t) {
         t.Group("A", 1, -1, 0);
         t.Sound("s", 1, 0, -1, 0);
         t.Sound("s", 1, 0, -1, 0);
       }},
      {"link outside",
       [](AudioTest& t) {
         auto g = t.Group("A", 1, -1, 0);
         // The table has one group, so row 2 does not exist.
         g->modifyGroup = {2};
         g->modifyVolume = {0.5f};
       }},
      {"short factors",
       [](AudioTest& t) {
         t.Group("A", 1, -1, 0);
         auto g = t.Group("B", 1, -1, 0);
         // Two linked groups with one factor: the second link would have no volume to apply.
         g->modifyGroup = {1, 2};
         g->modifyVolume = {0.5f};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A failed service cannot be loaded again for the next case, so the fixture is rebuilt by
    // hand. Boot is not used because it asserts that initialisation succeeds.
    TearDown();
    SetUp();
    c.tables(*this);
    assets->Init();
    data->Init();
    svc->Init();
    // Three frames give the curve asset time to arrive, so the module is not merely still waiting
    // for it.
    Frames(3, 0.1f);
    EXPECT_FALSE(svc->Initialized());
    EXPECT_TRUE(console.Has("the sound module stays uninitialised"));
    // The capture outlives TearDown and SetUp. Without clearing it, the message of one case would
    // satisfy the next.
    console.Clear();
  }
}

TEST_F(AudioTest, TheCurveAssetMayArriveBeforeOrAfterTheTables) {
  DefaultTables();
  // Before: the asset is already in when the tables are read (the data module completes late).
  auto late = std::make_shared<FakeData>();
  // The late module gets the same rows but its Init is not called, so the service sees data that
  // is not ready.
  late->tables = data->tables;
  Tavorine::CoreUtils::dataService(late);
  assets->Init();
  svc->Init();  // waits for the data module
  Frame();
  EXPECT_FALSE(svc->Initialized());
  svc->LoadConfig();  // the curve load goes out now, the tables are read at once
  EXPECT_FALSE(svc->Initialized());
  // Reading the tables and being initialised are separate steps. The second also needs the curve
  // callback, which runs in the next frame.
  EXPECT_TRUE(svc->loadedConfig_);
  Frame();
  EXPECT_TRUE(svc->Initialized());

  // A missing curve asset: logged in red, the module still completes with linear rolloff.
  TearDown();
  SetUp();
  DefaultTables();
  // The load still completes, but with a handle that holds no prefab.
  assets->prefabs.clear();
  Boot();
  EXPECT_TRUE(console.Has("curve asset \"CustomAudioCurves\" is missing"));
  EXPECT_TRUE(svc->AllAudioCurves.empty());
}

TEST_F(AudioTest, BadRowsAndMissingClipsAreLoggedAndOnlyThoseSoundsAreSilent) {
  DefaultTables();
  Sound("lost", 9, 0, -1, 0);                           // no such group row
  Sound("neg", 2, 1, -1, 0, {"click"})->interval = {-1};  // a negative pause
  Sound("nan", 2, 0, -1, 0)->fadeTime = std::nanf("");
  Sound("noclip", 2, 0, -1, 0);                         // its clip is not in the content
  // The default tables fill rows 1 to 3, so this group is row 4, the one that the sound below
  // refers to.
  Group("Loud", std::nanf(""), -1, 0);
  Sound("loud", 4, 0, -1, 0);
  assets->Clip("loud", 1.0f);
  // The clip exists, so the silence of this sound comes from its row and not from missing content.
  assets->Clip("lost", 1.0f);
  Boot();
  for (const char* s : {"lost", "neg", "nan"}) {
    SCOPED_TRACE(s);
    EXPECT_TRUE(console.Has("sound \"" + std::string(s) + "\""));
    EXPECT_FALSE(OneShot(s));
    // A clip without configuration plays untracked on the shared 2D source. This check shows that
    // a rejected row does not fall back to that path.
    EXPECT_FALSE(svc->simple2dHandler_ && svc->simple2dHandler_->audioSource_ &&
                 svc->simple2dHandler_->audioSource_->isPlaying());
  }
  EXPECT_FALSE(OneShot("noclip"));
  EXPECT_TRUE(console.Has("no sound clip \"noclip\""));
  auto loud = OneShot("loud");
  ASSERT_TRUE(loud);
  // A bad group volume counts as 0: the sound starts and is tracked but cannot be heard.
  EXPECT_EQ(loud->audioSource_->volume, 0.0f);
  EXPECT_TRUE(console.Has("group \"Loud\" has a negative or NaN base volume"));
  EXPECT_TRUE(OneShot("click"));  // everything else plays
}

}  // namespace
}  // namespace audiotest

namespace audiotest {
namespace {

TEST_F(AudioTest, TheXmlFormGivesTheSameConfigurationWithChannels) {
  // Booting with empty tables succeeds, so what is checked below comes from the XML alone.
  Boot();
  svc->LoadXmlConfig(R"(<?xml version="1.0" encoding="utf-8"?>
<allconfigs>
  <config3d><config name="old" dopplerLevel="0" minDistance="1" maxDistance="2" spatialBlend="1" spread="0"/></config3d>
  <config3d>
    <config name="near" dopplerLevel="0.5" minDistance="2" maxDistance="30" spatialBlend="1" spread="60" curve="Soft"/>
  </config3d>
  <groups>
    <group name="Music" baseVolume="0.8" maxCount="1" maxCountAction="stop" bgm="true">
      <audio name="theme" channelKey="bgm"><channel audios="day, day2"/><channel audios=" night ,night2"/></audio>
    </group>
    <group name="Voice" sfx="true">
      <modify group="Music" volume="0.3"/>
      <audio name="talk" mode="random" audios="a, b" interval="2, 5" fadeInTime="1.5" config3d="near"/>
      <audio name="empty" mode="list"/>
      <audio name="nochannels" channelKey="weather"/>
    </group>
  </groups>
</allconfigs>)");
  EXPECT_TRUE(svc->Initialized());
  EXPECT_FALSE(svc->All3DConfigs.contains("old"));  // the last <config3d> counts
  EXPECT_FLOAT_EQ(svc->All3DConfigs.at("near").Spread, 60);
  const auto& music = *svc->AllGroupConfigs.at("Music");
  EXPECT_FALSE(music.IsSfx);
  EXPECT_EQ(music.MaxCountAction, Tavorine::EAudioMaxCountAction::StopPrevious);
  // The modify element stands under Voice, but the factor is read from the side of Music, the
  // group being scaled.
  EXPECT_EQ(*music.VolumeModifyGroups, (std::map<std::string, float>{{"Voice", 0.3f}}));
  const auto& theme = *svc->AllConfigs.at("theme");
  EXPECT_EQ(theme.GroupId, "Music");
  // Blanks around the commas are dropped: " night ,night2" gives "night" and "night2".
  EXPECT_EQ(*theme.ChannelAudioNames,
            (std::vector<std::vector<std::string>>{{"day", "day2"}, {"night", "night2"}}));
  const auto& talk = *svc->AllConfigs.at("talk");
  EXPECT_EQ(talk.PlayMode, Tavorine::AudioConfig::EPlayMode::Random);
  EXPECT_EQ(talk.AudioNames, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(*talk.Intervals, (std::vector<float>{2, 5}));
  EXPECT_EQ(talk.Config3DKey, "near");
  EXPECT_TRUE(console.Has("Audio: empty has no list"));
  EXPECT_TRUE(console.Has("Audio: nochannels has no channel audios"));
  // A sound without a list is logged but stays in the configuration.
  EXPECT_TRUE(svc->AllConfigs.contains("empty"));

  struct Bad {
    const char* doc;
    const char* says;
  } bad[] = {{"", "AudioConfig.xml is missing"},
             {"<allconfigs><groups><group/></groups></allconfigs>", "<group> has no \"name\""},
             {"<allconfigs><groups><group name='g' baseVolume='loud'/></groups></allconfigs>", "is not a number"},
             {"<allconfigs>", "not an XML document"}};
  // The documents run on one service with no reset. Their messages differ, so each check can only
  // be met by its own document.
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.says);
    svc->LoadXmlConfig(b.doc);
    EXPECT_TRUE(console.Has(b.says));
  }
}

}  // namespace
}  // namespace audiotest
