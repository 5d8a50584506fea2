// ClientUtils formatting golden tables, UTF-8 cuts, safe formatting, colours and geometry.
#include <gtest/gtest.h>

#include <map>

#include "Client/World/ClientUtils.h"
#include "Client/LanguageTable.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/Text.h"
#include "WorldTestSupport.h"

namespace {

using Client::ClientUtils;
using plat::Vector2;

// Texts of the "Language" table that show which id and values were used.
class Utils : public worldtest::WorldTest {
 protected:
  // The table is made after the base set-up and dropped before the base tear-down. Small
  // differences in the texts tell the ids apart: "1d" can only come from 128004 and "1D" from
  // 180612, while "01h01m01s" needs the padded 100715.
  void SetUp() override {
    WorldTest::SetUp();
    texts.emplace(std::map<int, std::string>{
        {128004, "{0}d"},   {300028, "{0}s"},          {180610, "{0}m"},     {180611, "{0}h"},
        {180612, "{0}D"},   {180613, "{0}m{1}s"},      {180614, "{0}h{1}m"}, {180615, "{0}D{1}h"},
        {100715, "{0:D2}h{1:D2}m{2:D2}s"}, {300236, "hh\\:mm\\:ss"}, {300138, "{0} days {1}"},
        {300250, "{0}..."},
    });
  }
  void TearDown() override {
    texts.reset();
    WorldTest::TearDown();
  }
  // Optional, so that the table lives from SetUp to TearDown and not as long as the fixture
  // object.
  std::optional<clienttest::LanguageTable> texts;
};

TEST_F(Utils, NumberGoldenTable) {
  // Amounts are cut, not rounded: 1999 gives 1.9K and 999999 gives 999.9K, not 1000.0K. Negative
  // amounts get no unit but commas, so -5000 is "-5,000". The largest 64-bit value, about 9.2
  // times ten to the 18th, checks the top unit.
  struct Case {
    std::int64_t n;
    const char* text;
  } currency[] = {{0, "0"},          {999, "999"},         {1000, "1.0K"},     {1234, "1.2K"},
                  {1999, "1.9K"},    {999999, "999.9K"},   {1000000, "1.0M"},  {-5000, "-5,000"},
                  {-1234567, "-1,234,567"}, {1234567890123LL, "1.2T"}, {9223372036854775807LL, "9.2E"}};
  for (const Case& c : currency) EXPECT_EQ(ClientUtils::CurrencyFormat(c.n), c.text) << c.n;
  EXPECT_EQ(ClientUtils::FormatComma(1234567), "1,234,567");
  // The language stays Arabic for the rest of this test, so the checks below hold for Arabic.
  // FormatComma leaves out the separators there.
  Client::LanguageUtils::SetLanguage(static_cast<int>(Client::SystemLanguage::Arabic));
  EXPECT_EQ(ClientUtils::FormatComma(1234567), "1234567");
  // The fraction becomes a percentage with the given number of decimals: 0.125 with one decimal is
  // 12.5. The negative result below ends in a space, which is part of the text.
  EXPECT_EQ(ClientUtils::FormatDecimal(0.125, 1), "12.5");
  EXPECT_EQ(ClientUtils::FormatDecimal(0.5, 0), "50");
  EXPECT_EQ(ClientUtils::FormatDecimal(-0.125, 1), "-12.5 ");
  // The third decimal is cut towards zero for both signs; rounding would give 1.24 and -1.24.
  EXPECT_EQ(ClientUtils::FormatF2(1.239f), "1.23");
  EXPECT_EQ(ClientUtils::FormatF2(-1.239f), "-1.23");
  // Zero counts as positive, so the result is 1 and not 0.
  EXPECT_EQ(ClientUtils::NumberSymbol(0), 1);
  EXPECT_EQ(ClientUtils::NumberSymbol(-0.1f), -1);
  EXPECT_DOUBLE_EQ(ClientUtils::PerctangleToDecimal("+12.5%"), 0.125);
  // Text that is no number gives 0 instead of an exception, so a caller cannot tell it from a real
  // zero.
  EXPECT_DOUBLE_EQ(ClientUtils::PerctangleToDecimal("abc"), 0.0);
  EXPECT_DOUBLE_EQ(ClientUtils::PerctangleToDecimal("1e2%"), 0.0);  // no exponents in a decimal
  // Spaces around the number and thousands separators are accepted.
  EXPECT_DOUBLE_EQ(ClientUtils::ConvertToDecimal(" -1,000.5 "), -1000.5);
}

TEST_F(Utils, SafeFormatReplacesTheFirstElevenAndLeavesTheRest) {
  std::vector<int> twelve{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  // The list has twelve values, yet {11} stays as it is, because replacing stops after {10}. The
  // "11" at the end is {1} replaced twice, not the value eleven.
  EXPECT_EQ(ClientUtils::SafeFormat("a{0} b{10} c{11} {1}{1}", twelve), "a0 b10 c{11} 11");
  // A placeholder without a value stays in the text and does not throw.
  EXPECT_EQ(ClientUtils::SafeFormat("{0}{1}{2}", {7}), "7{1}{2}");
  EXPECT_EQ(ClientUtils::SafeFormat("{0}", {}), "{0}");
  EXPECT_EQ(ClientUtils::SafeFormat("{0}", {-3}), "-3");
}

TEST_F(Utils, DurationGoldenTable) {
  // 3723 is 1 * 3600 + 2 * 60 + 3. The 90061 used below is 86400 + 3600 + 60 + 1, one of each
  // unit, so a lost or swapped unit shows.
  EXPECT_EQ(ClientUtils::FormatCountDown(3723), "01:02:03");
  EXPECT_EQ(ClientUtils::FormatCountDown(86400), "1d 00:00:00");
  EXPECT_EQ(ClientUtils::FormatCountDown(90061), "1d 01:01:01");
  EXPECT_EQ(ClientUtils::FormatTime(0), "");
  EXPECT_EQ(ClientUtils::FormatTime(90061), "1D1h1m1s");
  // Units that are zero are left out, which is also why 0 seconds gives an empty text.
  EXPECT_EQ(ClientUtils::FormatTime(3600), "1h");
  // Exactly 60 still counts as seconds; minutes start above it and carry a fraction, as 90 / 60 =
  // 1.5.
  EXPECT_EQ(ClientUtils::FormatTimeCityBuff(60), "60s");
  EXPECT_EQ(ClientUtils::FormatTimeCityBuff(90), "1.5m");
  // 61 / 60 has no short decimal form, so the expected text is made with the same formatter
  // instead of being written out.
  EXPECT_EQ(ClientUtils::FormatTimeCityBuff(61), plat::Format("{0}m", 61.0 / 60.0));
  EXPECT_EQ(ClientUtils::FormatTimeTroop(86400 + 3600), "01:00:00");  // the day does not show
  // Without full, the text has the largest unit and the next smaller one if that is not zero. 3
  // hours and 20 seconds is therefore just "3h", as the minutes are zero and the seconds are too
  // far down. With full, hours, minutes and seconds all show, padded to two digits.
  struct Case {
    int s;
    bool full;
    const char* text;
  } upgrade[] = {{20, false, "20s"},        {80, false, "1m20s"},     {120, false, "2m"},
                 {3 * 3600 + 20, false, "3h"}, {3 * 3600 + 60, false, "3h1m"}, {86400 + 7200, false, "1D2h"},
                 {2 * 86400 + 5, false, "2D"}, {3661, true, "01h01m01s"},  {0, false, ""}};
  for (const Case& c : upgrade) EXPECT_EQ(ClientUtils::FormatTimeUpgrad(c.s, c.full), c.text) << c.s;
  EXPECT_EQ(ClientUtils::FormatTimeSplit(3723), "01:02:03");
  // A negative duration is shown as zero.
  EXPECT_EQ(ClientUtils::FormatTimeSplit(-5), "00:00:00");
  EXPECT_EQ(ClientUtils::FormatTimeSplit(90061), "1 days 01:01:01");
  // Changed last, because the new text stays in the table for the rest of the test.
  texts->Set(300236, "hh:mm");  // an unescaped ':' is no duration format
  EXPECT_THROW(ClientUtils::FormatTimeSplit(60), plat::FormatError);
}

TEST_F(Utils, CustomDurationFormats) {
  // 3 days, 4 hours, 5 minutes, 6 seconds and 1230000 ticks, which is 0.123 seconds. The units all
  // differ, so a mixed-up specifier shows.
  const plat::TimeSpan t(plat::TimeSpan::kTicksPerDay * 3 + plat::TimeSpan::kTicksPerHour * 4 +
                         plat::TimeSpan::kTicksPerMinute * 5 + plat::TimeSpan::kTicksPerSecond * 6 + 1230000);
  // Repeated letters set the padding, so "ddd" turns 3 into 003, and F drops trailing zeros where
  // f keeps them. Literals need a backslash or quotes. The failing formats cover too many letters,
  // a bare ':', an unknown letter, an empty format, a backslash with nothing after it, an open
  // quote and more than seven fraction digits.
  struct Case {
    const char* format;
    const char* text;  // null: FormatError
  } cases[] = {
      {"c", "3.04:05:06.1230000"}, {"dd\\.hh\\:mm\\:ss", "03.04:05:06"}, {"%d", "3"}, {"h'h 'm'm'", "4h 5m"},
      {"ddd", "003"},             {"ss\\.fff", "06.123"},              {"ss\\.FFFF", "06.123"}, {"s\" sec\"", "6 sec"},
      {"hhh", nullptr},           {"mm:ss", nullptr},                  {"x", nullptr},  {"", nullptr},
      {"hh\\", nullptr},          {"'open", nullptr},                  {"fffffffff", nullptr},
  };
  for (const Case& c : cases) {
    if (c.text)
      EXPECT_EQ(ClientUtils::FormatTimeSpan(t, c.format), c.text) << c.format;
    else
      EXPECT_THROW(ClientUtils::FormatTimeSpan(t, c.format), plat::FormatError) << c.format;
  }
}

// Counts calendar dates with both ends included, not spans of 24 hours. One second from 23:59:59
// to midnight is already 2 days, and March 1 to March 11 is 11.
TEST_F(Utils, CalendarDays) {
  const plat::DateTime a(2024, 3, 1, 23, 59, 59);
  EXPECT_EQ(ClientUtils::TimeSpanDays(a, plat::DateTime(2024, 3, 1, 0, 0, 1)), 1);
  EXPECT_EQ(ClientUtils::TimeSpanDays(a, plat::DateTime(2024, 3, 2, 0, 0, 0)), 2);
  EXPECT_EQ(ClientUtils::TimeSpanDays(a, plat::DateTime(2024, 3, 11, 12, 0, 0)), 11);
}

TEST_F(Utils, Utf8Cuts) {
  // Six bytes but three characters. The literal is split before the a, which would otherwise be
  // read as another hex digit of the escape.
  const std::string mixed = "\xC3\xA9\xE4\xB8\xAD" "a";  // é (2 bytes), 中 (3), a
  EXPECT_EQ(ClientUtils::SubStringGetTotalIndex(mixed), 3);
  EXPECT_EQ(ClientUtils::SubStringGetTotalIndex(""), 0);
  // Positions count from 1 and both ends are included. Negative ones count from the end, so -2 to
  // -1 is "ef". A to of 0 means up to the end, a from of 0 means the start, 99 is cut to the
  // length, and a start behind the end gives an empty text.
  struct Case {
    int from, to;
    const char* text;
  } cases[] = {{2, 4, "bcd"}, {1, -1, "abcdef"}, {4, 2, ""}, {2, 0, "bcdef"}, {0, 1, "a"}, {-2, -1, "ef"}, {5, 99, "ef"}};
  for (const Case& c : cases) EXPECT_EQ(ClientUtils::SubStringUTF8("abcdef", c.from, c.to), c.text) << c.from << "," << c.to;
  // The positions are characters, not bytes: the second character starts at byte offset 2.
  EXPECT_EQ(ClientUtils::SubStringUTF8(mixed, 2, 0), "\xE4\xB8\xAD" "a");
  EXPECT_EQ(ClientUtils::SubStringUTF8(mixed, 2, 2), "\xE4\xB8\xAD");
  EXPECT_EQ(ClientUtils::SubStringUTF8("", 1, 2), "");
  // Malformed bytes: a lead byte that claims more than is left stays inside the text.
  const std::string cut = "ab\xE4";
  // The incomplete last byte counts as one character, after a and b.
  EXPECT_EQ(ClientUtils::SubStringGetTotalIndex(cut), 3);
  EXPECT_EQ(ClientUtils::SubStringUTF8(cut, 3, 3), "\xE4");
  // The length is given explicitly, because a string made from the bare literal would end at the
  // zero byte. Cutting goes past that byte, unlike the count below.
  EXPECT_EQ(ClientUtils::SubStringUTF8(std::string("a\0b", 3), 1, 0), std::string("a\0b", 3));
  EXPECT_EQ(ClientUtils::SubStringGetTotalIndex(std::string("a\0b", 3)), 1);  // a zero byte ends the count
}

TEST_F(Utils, RichTextRemoval) {
  EXPECT_EQ(ClientUtils::ClearRichText("<color=#ff0000>red</color> <b>x</b>"), "red x");
  // What stands between '<' and '>' on one line goes, whether or not it is a real tag. The blanks
  // on both sides stay, hence two in a row.
  EXPECT_EQ(ClientUtils::ClearRichText("a < b and c > d"), "a  d");
  EXPECT_EQ(ClientUtils::ClearRichText("a <b\n>c"), "a <b\n>c");  // not across lines
  // The match starts at the first '<', so the second one is removed as part of it.
  EXPECT_EQ(ClientUtils::ClearRichText("<<x>"), "");
  // The two '<' of the first line have no '>' on that line and stay, while the tag on the next
  // line is still found.
  EXPECT_EQ(ClientUtils::ClearRichText("1 < 2 < 3\n<i>"), "1 < 2 < 3\n");
  // Linear on a long line of unclosed '<'.
  const std::string many(1 << 20, '<');
  // Rescanning the rest of the line from each of the 2^20 characters would take about 2^39 steps.
  // Only the sizes are compared, so a failure does not print a megabyte of text.
  EXPECT_EQ(ClientUtils::ClearRichText(many).size(), many.size());
}

TEST_F(Utils, Colours) {
  // With three digits each one is doubled, so 8 becomes 0x88 = 136; without alpha digits the
  // colour is opaque. A bad digit, a missing '#', a wrong length and an empty text give
  // transparent black and do not throw.
  struct Case {
    const char* text;
    plat::Color c;
  } cases[] = {{"#FF8000", {1, 128 / 255.f, 0, 1}}, {"#ff800080", {1, 128 / 255.f, 0, 128 / 255.f}},
               {"#F80", {1, 136 / 255.f, 0, 1}},    {"red", {1, 0, 0, 1}},
               {"#GG0000", {0, 0, 0, 0}},           {"FF0000", {0, 0, 0, 0}},
               {"#12345", {0, 0, 0, 0}},            {"", {0, 0, 0, 0}}};
  for (const Case& c : cases) EXPECT_EQ(ClientUtils::StringToHtmlColor(c.text), c.c) << c.text;
  EXPECT_EQ(ClientUtils::HexRGBToColor("00FF80"), plat::Color(0, 1, 128 / 255.f, 1));
  EXPECT_EQ(ClientUtils::HexRGBAToColor("00FF8040"), plat::Color(0, 1, 128 / 255.f, 64 / 255.f));
  // Unlike StringToHtmlColor, the two Hex functions take no '#' and throw on a wrong length or
  // digit. The RGBA one insists on eight digits and adds no alpha of its own.
  EXPECT_THROW(ClientUtils::HexRGBToColor("00FF8"), plat::FormatError);
  EXPECT_THROW(ClientUtils::HexRGBToColor("00FFZZ"), plat::FormatError);
  EXPECT_THROW(ClientUtils::HexRGBAToColor("00FF80"), plat::FormatError);
}

TEST_F(Utils, Geometry) {
  // The result is the middle of a grid cell, not the point moved by half a size. 200 lies in the
  // cell from 180 to 360, whose middle is 270. -10 gives 90, the middle of the first cell, not
  // -90.
  EXPECT_TRUE(worldtest::Near(ClientUtils::GetCenterByPos({-10, 200}, 180), {90, 270}));
  // The right edge is outside and the left bottom corner inside, so rectangles side by side do not
  // both claim a point on their shared edge.
  EXPECT_FALSE(ClientUtils::RectLeftBottomContains({0, 0, 10, 10}, {10, 5}));
  EXPECT_TRUE(ClientUtils::RectLeftBottomContains({0, 0, 10, 10}, {0, 0}));
  Vector2 a, b;
  // Through the centre: both on the segment.
  EXPECT_TRUE(ClientUtils::LineInterCircle({-5, 0}, {5, 0}, {0, 0}, 4, a, b));
  // The 4 passed in is not the radius: the crossings lie 2 from the centre. The first result is
  // the one nearer the start of the segment.
  EXPECT_TRUE(worldtest::Near(a, {-2, 0}));
  EXPECT_TRUE(worldtest::Near(b, {2, 0}));
  // Tangent: one point twice.
  EXPECT_TRUE(ClientUtils::LineInterCircle({-5, 2}, {5, 2}, {0, 0}, 4, a, b));
  EXPECT_TRUE(worldtest::Near(a, {0, 2}));
  EXPECT_TRUE(worldtest::Near(b, {0, 2}));
  // Miss, and a segment ending inside: the far point keeps the mark.
  EXPECT_FALSE(ClientUtils::LineInterCircle({-5, 3}, {5, 3}, {0, 0}, 4, a, b));
  EXPECT_TRUE(worldtest::Near(a, {65536, 65536}));
  EXPECT_TRUE(ClientUtils::LineInterCircle({-5, 0}, {0, 0}, {0, 0}, 4, a, b));
  EXPECT_TRUE(worldtest::Near(a, {-2, 0}));
  // The line would leave the circle at x = 2, but the segment ends at 0. One crossing is enough
  // for a true result, so a caller has to compare each point with the mark before using it.
  EXPECT_TRUE(worldtest::Near(b, {65536, 65536}));
  // A point is no segment: nothing is found and no NaN comes out.
  EXPECT_TRUE(ClientUtils::LineInterCircle({1, 1}, {1, 1}, {0, 0}, 4, a, b));
  // True comes back here as well, so the result alone does not say that a point was found.
  EXPECT_TRUE(worldtest::Near(a, {65536, 65536}));
}

}  // namespace

#include "Platform/Scene/Transform.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"
#include "Tavorine/Core/Plugin/Module.h"

namespace {

// Instantiates every template as a new object at once and records what it destroys.
class EffectAssets : public Tavorine::Module, public Tavorine::IAssetService {
  PLAT_TYPE(EffectAssets, Tavorine::Module, "WorldTest.EffectAssets")

 public:
  static void Reflect(plat::TypeBuilder<EffectAssets>& t) { t.Implements<Tavorine::IAssetService>(); }
  std::vector<std::string> destroyed;
  using IAssetService::Instantiate;
  // The object starts inactive and with "(Clone)" in its name, so the tests can see that the
  // caller activates and renames it. The callback runs before Instantiate returns.
  void Instantiate(std::string_view name, InstanceCallback done) override {
    plat::GameObject* go = plat::GameObject::Create(std::string(name) + "(Clone)");
    go->SetActive(false);
    done(go);
  }
  using IAssetService::Destroy;
  void Destroy(plat::EngineObject* obj) override {
    // The name is noted first, because the object is gone after the next line.
    destroyed.push_back(obj->name());
    plat::EngineObject::DestroyImmediate(obj);
  }
  void SetOBBPath(std::string_view) override {}
};

TEST_F(Utils, SceneTreeHelpers) {
  plat::GameObject* root = plat::GameObject::Create("root");
  plat::GameObject* a = plat::GameObject::Create("a", &root->transform());
  // The tree is root with children a and x2, and a holds b, which holds this x. Two objects share
  // the name x at different depths.
  plat::GameObject* deep = plat::GameObject::Create("x", &plat::GameObject::Create("b", &a->transform())->transform());
  plat::GameObject* x2 = plat::GameObject::Create("x", &root->transform());
  x2->SetActive(false);
  // A plain pre-order walk would meet the deep x under a first.
  EXPECT_EQ(ClientUtils::FindDeepChild(root, "x"), x2);  // the direct lookup first
  EXPECT_EQ(ClientUtils::FindDeepChild(a, "x"), deep);
  EXPECT_EQ(ClientUtils::FindDeepChild(root, "none"), nullptr);
  // Kept as a reference on purpose: the next search refills the same list, so all changes with it.
  // Callers who need a result for longer have to copy it.
  const auto& all = ClientUtils::FindDeepMulChild(root, "x");
  EXPECT_EQ(all, (std::vector<plat::GameObject*>{deep, x2}));  // pre-order, inactive included
  EXPECT_EQ(&ClientUtils::FindDeepMulChild(root, "root"), &all);  // one shared list
  // The object the search starts from is itself a candidate.
  EXPECT_EQ(all, std::vector<plat::GameObject*>{root});
  auto assets = std::make_shared<EffectAssets>();
  Tavorine::CoreUtils::assetService(assets);
  EXPECT_TRUE(ClientUtils::DestroyAllChild(root));
  // Just the direct children go through the asset service; b and the deep x go down together with
  // a.
  EXPECT_EQ(assets->destroyed, (std::vector<std::string>{"x", "a"}));  // last first
  EXPECT_FALSE(ClientUtils::DestroyAllChild(root));
}

TEST_F(Utils, EffectsAreNamedPlacedAndRemovedOnTime) {
  auto assets = std::make_shared<EffectAssets>();
  Tavorine::CoreUtils::assetService(assets);
  plat::GameObject* parent = plat::GameObject::Create("panel");
  // Away from the origin, so that a zero local position proves the effect sits at its parent and
  // not at the world origin.
  parent->transform().SetPosition({5, 5, 5});
  plat::GameObject* got = nullptr;
  ClientUtils::UIAddEffect("fx_glow", parent, [&](plat::GameObject* g) { got = g; }, true, 1.0f);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->name(), "fx_glow");
  EXPECT_TRUE(got->activeSelf());
  EXPECT_EQ(got->transform().parent(), &parent->transform());
  EXPECT_EQ(got->transform().localPosition(), plat::Vector3::zero);
  EXPECT_EQ(ClientUtils::GetEffect("fx_glow", parent), got);
  EXPECT_EQ(ClientUtils::GetEffect("fx_glow", nullptr), nullptr);
  // The lifetime is 1 second: after 5 steps of 0.1 it is at about 0.5 and the effect must still be
  // there. Six more bring it to about 1.1, past the limit with some room for rounding.
  Step(5, 0.1f);
  EXPECT_TRUE(assets->destroyed.empty());
  Step(6, 0.1f);
  EXPECT_EQ(assets->destroyed, std::vector<std::string>{"fx_glow"});
  // This overload takes a world position and no parent. It also replaces got, which pointed to the
  // effect destroyed above.
  ClientUtils::AddEffect("fx_boom", {1, 2, 3}, [&](plat::GameObject* g) { got = g; });
  EXPECT_EQ(got->name(), "fx_boom");
  EXPECT_EQ(got->transform().position(), plat::Vector3(1, 2, 3));
}

}  // namespace

namespace {

// Object template loads that wait until the test answers them, in any order.
class TemplateAssets : public Tavorine::Module, public Tavorine::IAssetService {
  PLAT_TYPE(TemplateAssets, Tavorine::Module, "WorldTest.TemplateAssets")

 public:
  static void Reflect(plat::TypeBuilder<TemplateAssets>& t) { t.Implements<Tavorine::IAssetService>(); }
  struct Handle : Tavorine::IAsset {
    std::string key;
    plat::GameObject* object = nullptr;
    const std::string& assetName() const override { return key; }
    plat::Scene* scene() const override { return nullptr; }
    void UnloadScene() override {}
    // The caller gets a bare void*, so the object is handed out only for the exact type it has.
    // Other types get null, as does a load that found nothing.
    void* asset(const std::type_info& t) const override { return t == typeid(plat::GameObject) ? object : nullptr; }
    void Attack(plat::EngineObject*) override {}
    void Release() override {}
    void Retain() override {}
    int Process() override { return 0; }
  };
  std::vector<std::pair<std::shared_ptr<Handle>, AssetCallback>> pending;
  using IAssetService::LoadAssetAsync;
  std::shared_ptr<Tavorine::IAsset> LoadAssetAsync(std::string_view key, const Tavorine::AssetType&, AssetCallback done,
                                                   plat::EngineObject*) override {
    auto h = std::make_shared<Handle>();
    h->key = std::string(key);
    pending.push_back({h, std::move(done)});
    return h;
  }
  // Answers request i with an object of that name (or a failed load).
  void Answer(std::size_t i, const char* objectName) {
    // The binding refers to the stored entry, so setting the object also changes the handle the
    // caller already holds. A failed load still passes a handle, with no object in it.
    auto& [h, done] = pending[i];
    if (objectName) h->object = plat::GameObject::Create(objectName);
    done(h);
  }
  void SetOBBPath(std::string_view) override {}
};

TEST_F(Utils, PreloadCountsEveryAnswerAndStopsForAGoneOwner) {
  auto assets = std::make_shared<TemplateAssets>();
  Tavorine::CoreUtils::assetService(assets);
  plat::GameObject* owner = plat::GameObject::Create("panel");
  int calls = 0;
  ClientUtils::ObjectMap got;
  ClientUtils::PreLoadRes(owner, {"ui/a", "ui/b", "ui/c"}, [&](const ClientUtils::ObjectMap& m) { ++calls, got = m; });
  ASSERT_EQ(assets->pending.size(), 3u);
  // Answered out of order, last request first, so the count cannot depend on the order of the
  // list.
  assets->Answer(2, "C");
  assets->Answer(0, "A");
  EXPECT_EQ(calls, 0);
  assets->Answer(1, nullptr);  // a failed load is logged and counted
  EXPECT_EQ(calls, 1);
  // The failed load counts towards the three answers but adds no entry.
  EXPECT_EQ(got.size(), 2u);
  EXPECT_EQ(got.count("A") + got.count("C"), 2u);  // under the objects' own names
  EXPECT_EQ(Logged(plat::LogType::Error, "asset load fail :ui/b"), 1);
  // Handles, and an owner that goes away before the answers: no callback.
  ClientUtils::HandleMap handles;
  ClientUtils::PreLoadResHandles(owner, {"ui/d"}, [&](const ClientUtils::HandleMap& m) { ++calls, handles = m; });
  assets->Answer(3, "D");
  EXPECT_EQ(calls, 2);
  // The map is keyed by the object's name D, while the handle keeps the requested path ui/d. The
  // assertion comes first because operator[] would insert a null handle for a missing key.
  ASSERT_EQ(handles.count("D"), 1u);
  EXPECT_EQ(handles["D"]->assetName(), "ui/d");
  ClientUtils::PreLoadRes(owner, {"ui/e"}, [&](const ClientUtils::ObjectMap&) { ++calls; });
  plat::EngineObject::DestroyImmediate(owner);
  assets->Answer(4, "E");
  EXPECT_EQ(calls, 2);
  // An empty list answers at once.
  ClientUtils::PreLoadRes(nullptr, {}, [&](const ClientUtils::ObjectMap& m) { calls += m.empty() ? 10 : 0; });
  // 2 from before plus 10 for one call with an empty map. A second call would give 22, and no call
  // would leave 2. The owner may be null here.
  EXPECT_EQ(calls, 12);
}

}  // namespace
