// The static helpers: tick, angles, viewport, cells, smoothing, colours, numbers, text, folders.
#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "Client/World/Common.h"
#include "Client/World/MathExtension.h"
#include "Platform/Render/MeshFilter.h"
#include "Support/TempDir.h"
#include "WorldTestSupport.h"

namespace {

using Client::Common;
using plat::Vector2;
using plat::Vector3;
using worldtest::Near;
using worldtest::WorldTest;

// Checks the static helpers of Common, and a few of ColorExtend and MathExtension, mostly by
// running tables of inputs with their expected results. Geometry tests build a camera or a small
// object tree and compare with values worked out by hand. Some helpers keep static state, such as
// the tick, so the steps within those tests must run in order. The folder tests use the derived
// DlcFolders fixture, which points the application's data path at a temporary directory and
// deletes real files there.
class CommonTest : public WorldTest {};

TEST_F(CommonTest, TickCountsDownAndWrapsBySeconds) {
  // The argument is in milliseconds: 300 becomes 0.3 seconds.
  Common::SyncTickS(300.0f);
  EXPECT_FLOAT_EQ(Common::s_ticktick, 0.3f);
  Step(1, 0.5f);
  // AdvanceTick takes off the delta of the last frame, so a step has to come before it. 0.3 - 0.5
  // = -0.2, which wraps to 0.8.
  Common::AdvanceTick();
  EXPECT_NEAR(Common::s_ticktick, 0.8f, 1e-6f);
  Step(1, 0.25f);
  Common::AdvanceTick();
  EXPECT_NEAR(Common::s_ticktick, 0.55f, 1e-6f);
  // A frame much longer than a second (back from the background) still ends in [0, 1).
  plat::Time::SetMaximumDeltaTime(10.0f);
  // The cap on a frame's delta was raised so that all 2.7 seconds arrive. 0.55 - 2.7 = -2.15 needs
  // three whole seconds added to reach 0.85; adding one would leave it negative.
  Step(1, 2.7f);
  Common::AdvanceTick();
  EXPECT_NEAR(Common::s_ticktick, 0.85f, 1e-5f);
  EXPECT_GE(Common::s_ticktick, 0.0f);
}

TEST_F(CommonTest, Angle360Table) {
  // Angles run clockwise seen from above, from +z towards +x. Swapping the two directions
  // therefore gives 270 and not -90.
  struct Case {
    Vector3 from, to;
    float deg;
  } cases[] = {
      {{0, 0, 1}, {1, 0, 0}, 90},   {{1, 0, 0}, {0, 0, 1}, 270}, {{0, 0, 1}, {0, 0, 1}, 0},
      {{1, 0, 0}, {-1, 0, 0}, 180}, {{0, 0, 0}, {0, 0, 1}, 0},  // a zero vector has no angle
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Common::GetAngle360(c.from, c.to), c.deg, 1e-3f) << c.from.x << "," << c.from.z;
    // The flat overload takes z as its y and must agree with the 3D one on each row, the zero
    // vector included.
    EXPECT_NEAR(Common::GetAngle360(Vector2(c.from.x, c.from.z), Vector2(c.to.x, c.to.z)), c.deg, 1e-3f);
  }
  // The same convention in reverse: 0 degrees points along +y and 90 along +x.
  EXPECT_TRUE(Near(Common::DegreeToVector2(0), {0, 1}));
  EXPECT_TRUE(Near(Common::DegreeToVector2(90), {1, 0}));
}

TEST_F(CommonTest, ViewportBordersAndDepth) {
  // Straight down from (0, 10, 0): the viewport x of ground point (x, 0, 0) is 0.5 + x / (2 w).
  plat::Camera* cam = MakeCamera({0, 10, 0});
  cam->transform()->SetEulerAngles({90, 0, 0});
  // Half the ground width in view: the height of 10 times the tangent of half the vertical field
  // of view, times the aspect ratio.
  const float halfWidth = 10.0f * std::tan(15.0f * 3.14159265f / 180.0f) * cam->aspect();
  // Inverts the viewport formula, so a test point can be chosen by the viewport x it should land
  // on.
  auto groundX = [&](float vx) { return (vx - 0.5f) * 2.0f * halfWidth; };
  // A null camera is accepted and gives the same projection as the camera made above.
  EXPECT_NEAR(Common::WorldToViewportPoint(nullptr, {groundX(1.05f), 0, 0}).x, 1.05f, 1e-4f);
  EXPECT_TRUE(Common::IsInViewPort2D(nullptr, groundX(1.05f), 0, 0.1f));
  // A margin of 0.1 moves the right border from 1.0 to 1.1. The point at 1.05 is inside, and one a
  // hundredth of a unit beyond 1.1 is out.
  EXPECT_FALSE(Common::IsInViewPort2D(nullptr, groundX(1.1f) + 0.01f, 0, 0.1f));
  // This variant is held to the bare viewport: 0.99 is in, and just past 1.0 is out.
  EXPECT_TRUE(Common::IsInViewPort2DS(cam, groundX(0.99f), 0, "any"));
  EXPECT_FALSE(Common::IsInViewPort2DS(cam, groundX(1.0f) + 0.01f, 0, "any"));
  // Behind the camera the projection mirrors into the viewport; it is not in view.
  EXPECT_FALSE(Common::IsInViewPort(cam, {0, 20, 0}, 0.1f));
  EXPECT_TRUE(Common::IsInViewPort(cam, {0, 0, 0}, 0.0f));
}

TEST_F(CommonTest, CameraCornersTakeTheReversedRayWhenLookingAway) {
  plat::Camera* cam = MakeCamera({0, 10, 0});
  cam->transform()->SetEulerAngles({90, 0, 0});  // down
  const plat::Plane ground(Vector3::up, Vector3::zero);
  auto down = Common::GetCameraCornors(*cam, ground);
  cam->transform()->SetEulerAngles({-90, 0, 0});  // up: every ray misses, the reversed ones hit
  auto up = Common::GetCameraCornors(*cam, ground);
  // All four corners must lie on the plane in both poses, so the reversed rays have to give real
  // hits and not leftovers.
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(down[i].y, 0.0f, 1e-4f);
    EXPECT_NEAR(up[i].y, 0.0f, 1e-4f);
  }
  EXPECT_LT(down[0].x, 0);  // bottom-left first, then counter-clockwise
  EXPECT_GT(down[1].x, 0);
  // Corners 0 and 2 are diagonal, and the camera stands over the origin, so their z values are
  // opposite.
  EXPECT_NEAR(down[0].z, -down[2].z, 1e-3f);
  // Parallel to the plane: no hit either way.
  cam->transform()->SetPosition({0, 0, 0});
  cam->transform()->SetEulerAngles({0, 0, 0});
  // Starts away from zero to show that a miss also resets the result to zero.
  Vector3 out{1, 1, 1};
  EXPECT_FALSE(Common::GetRayPlaneIntersection(ground, plat::Ray({0, 0, 0}, {1, 0, 0}), out));
  EXPECT_EQ(out, Vector3::zero);
  // The direction has length 2, so it need not be normalised. The hit is the origin, the same
  // value a miss leaves, and only the return value tells them apart.
  EXPECT_TRUE(Common::GetRayPlaneIntersection(ground, plat::Ray({0, 5, 0}, {0, -2, 0}), out));
  EXPECT_EQ(out, Vector3::zero);
  EXPECT_TRUE(Common::GetRayPlaneIntersection(ground, plat::Ray({0, 0, 0}, {0, 1, 0}), out));  // d = 0
  // A ray pointing away is a miss here. Trying the opposite direction is done by GetCameraCornors
  // and not by this helper.
  EXPECT_FALSE(Common::GetRayPlaneIntersection(ground, plat::Ray({0, 5, 0}, {0, 1, 0}), out));
}

TEST_F(CommonTest, CellCentresCutTowardZeroAndRectsAreHalfOpen) {
  // -50 / 100 is -0.5, which is cut to cell 0, whose centre is 50. Positions just below zero thus
  // share a cell with those just above it.
  EXPECT_TRUE(Near(Common::GetCenterByPos({-50, 50}, 100), {50, 50}));
  EXPECT_TRUE(Near(Common::GetCenterByPos({-10, 250}, 180), {90, 270}));
  // -190 / 180 is about -1.06 and is cut to cell -1, so the centre is -180 + 90 = -90.
  EXPECT_TRUE(Near(Common::GetCenterByPos({-190, 0}, 180), {-90, 90}));
  const plat::Rect r{0, 0, 10, 5};
  // The left and bottom edges belong to the rect and the right and top ones do not, so a point on
  // the edge between two adjoining rects falls in only one of them.
  EXPECT_TRUE(Common::RectLeftBottomContains(r, {0, 0}));
  EXPECT_TRUE(Common::RectLeftBottomContains(r, {9.99f, 4.99f}));
  EXPECT_FALSE(Common::RectLeftBottomContains(r, {10, 1}));
  EXPECT_FALSE(Common::RectLeftBottomContains(r, {1, 5}));
}

TEST_F(CommonTest, SmoothingCases) {
  const std::vector<Vector2> corner{{0, 0}, {10, 0}, {10, 10}};
  auto troop = Common::SmoothTroopLine(corner, 0.5f);
  // The corner gives way to three points, between the two unchanged ends.
  ASSERT_EQ(troop.size(), 5u);
  EXPECT_TRUE(Near(troop[1], {9.5f, 0}));
  // S is (9.5, 0) and E is (10, 0.5), with midpoint (9.75, 0.25). Averaging that with the corner
  // (10, 0) gives (9.875, 0.125).
  EXPECT_TRUE(Near(troop[2], {9.875f, 0.125f}));  // ((S + E) / 2 + P) / 2
  EXPECT_TRUE(Near(troop[3], {10, 0.5f}));
  // Legs not above 2d: unchanged.
  const std::vector<Vector2> small{{0, 0}, {1, 0}, {1, 1}};
  // Both legs are exactly 1, which equals 2d, and the limit itself is not enough to round the
  // corner.
  EXPECT_EQ(Common::SmoothTroopLine(small, 0.5f), small);
  // A 5-degree bend: below the smallest rounded corner for the march line, cut by SmoothLine.
  const float r = 5.0f * 3.14159265f / 180.0f;
  const std::vector<Vector2> bend{{0, 0}, {10, 0}, {10 + 10 * std::cos(r), 10 * std::sin(r)}};
  EXPECT_EQ(Common::SmoothTroopLine(bend, 0.5f), bend);
  // SmoothLine has no smallest angle here: the bend is replaced by its two cut points, making four
  // with the ends.
  EXPECT_EQ(Common::SmoothLine(bend, 0.5f, 0, 0).size(), 4u);
  // (points, d, 2, 0) cuts three times with d, d/2, d/4: every corner point doubles each time.
  auto line = Common::SmoothLine(corner, 2.0f, 2, 0);
  // d = 2: (8,0), (10,2); d = 1 cuts both again; d = 0.5 only the outer two (the inner legs are short).
  EXPECT_EQ(line.size(), 8u);
  // The second cut leaves (7, 0) and (10, 3) as outer corners, and the third moves them by 0.5
  // along the long legs to (6.5, 0) and (10, 3.5). The leg between the two inner corners is about
  // 0.83, under the 1.0 needed, so those stay. That makes 4, then 6, then 8 points.
  EXPECT_TRUE(Near(line[1], {6.5f, 0}));
  EXPECT_TRUE(Near(line[6], {10, 3.5f}));
  // A line of two points has no corner to cut, whatever the number of rounds.
  EXPECT_EQ(Common::SmoothLine({{0, 0}, {1, 1}}, 0.5f, 2, 0).size(), 2u);
}

TEST_F(CommonTest, ColourPacking) {
  struct Case {
    double packed;
    bool rgba;
    plat::Color want;
  } cases[] = {
      {double(0xFF8000FFu), true, {1, 0.50196f, 0, 1}},
      {double(0x0000FF00u), false, {0, 1, 0, 1}},
      {-1.0, true, {1, 1, 1, 1}},                     // wraps to 0xFFFFFFFF
      {-256.0, true, {1, 1, 1, 0}},                   // 0xFFFFFF00
      {4294967296.0 + 0x10203040, true, {16 / 255.f, 32 / 255.f, 48 / 255.f, 64 / 255.f}},  // modulo 2^32
      {std::nan(""), true, {0, 0, 0, 0}},
      {std::numeric_limits<double>::infinity(), false, {0, 0, 0, 1}},
      {255.9, false, {0, 0, 1, 1}},  // cut toward zero
  };
  for (const Case& c : cases) {
    // Red is in the highest byte, and alpha, where present, in the lowest. The RGB form always
    // answers alpha 1. NaN and infinity count as 0, which is why NaN gives clear as RGBA and
    // infinity gives opaque black as RGB.
    const plat::Color got = c.rgba ? Common::RGBAToColor(c.packed) : Common::RGBToColor(c.packed);
    EXPECT_NEAR(got.r, c.want.r, 1e-5f) << c.packed;
    EXPECT_NEAR(got.g, c.want.g, 1e-5f) << c.packed;
    EXPECT_NEAR(got.b, c.want.b, 1e-5f) << c.packed;
    EXPECT_NEAR(got.a, c.want.a, 1e-5f) << c.packed;
  }
  std::uint32_t r, g, b, a;
  Common::ColorToRGBA({1, 0.5f, -3, 7}, r, g, b, a);
  // 0.5 * 255 = 127.5 is cut to 127 and not rounded. Channels outside 0 to 1 are clamped, so -3
  // gives 0 and 7 gives 255.
  EXPECT_EQ(std::vector<std::uint32_t>({r, g, b, a}), std::vector<std::uint32_t>({255, 127, 0, 255}));
  // An empty list gives clear instead of dividing by zero.
  EXPECT_EQ(Client::ColorExtend::AverageColor({}), plat::Color(0, 0, 0, 0));
  // Alpha is averaged like the other channels and does not weight them.
  EXPECT_EQ(Client::ColorExtend::AverageColor({{1, 0, 0, 1}, {0, 0, 1, 0}}), plat::Color(0.5f, 0, 0.5f, 0.5f));
}

TEST_F(CommonTest, ToNumberGrammarAndLuaBool) {
  struct Case {
    const char* text;
    double want;  // NaN: not a number
  } cases[] = {
      {"12", 12},         {"-3.5", -3.5},     {"  7 ", 7},        {"+4", 4},         {"1e3", 1000},
      {"1,234.5", 1234.5}, {".5", 0.5},       {"Infinity", INFINITY}, {"-Infinity", -INFINITY},
      {"abc", NAN},       {"", NAN},          {"1.2.3", NAN},     {"0x10", NAN},     {"1 2", NAN},
      {"12abc", NAN},
  };
  for (const Case& c : cases) {
    const double got = Common::ToNumber(c.text);
    // NaN is unequal to itself, so the rows that expect it cannot go through EXPECT_EQ.
    if (std::isnan(c.want))
      EXPECT_TRUE(Common::IsNaN(got)) << '"' << c.text << "\" gave " << got;
    else
      EXPECT_EQ(got, c.want) << '"' << c.text << '"';
  }
  EXPECT_TRUE(Common::ToNumber("NaN") != Common::ToNumber("NaN"));
  EXPECT_FALSE(Common::CastLuaBool(plat::Value()));
  EXPECT_FALSE(Common::CastLuaBool(plat::Value(false)));
  EXPECT_TRUE(Common::CastLuaBool(plat::Value(true)));
  // Lua's rule, not that of C++: only nil and false are false, so 0 and the empty string are true.
  EXPECT_TRUE(Common::CastLuaBool(plat::Value(0)));
  EXPECT_TRUE(Common::CastLuaBool(plat::Value(std::string())));
}

TEST_F(CommonTest, EmojiRemoval) {
  // V1: U+1F000..U+1F7FF and U+FFFD, whatever else surrounds them.
  EXPECT_EQ(Common::RemoveEmoji("a\xF0\x9F\x98\x80" "b\xEF\xBF\xBD" "c", "*"), "a*b*c");  // 😀, U+FFFD
  EXPECT_EQ(Common::RemoveEmoji("\xF0\x9F\xA4\x94", "*"), "\xF0\x9F\xA4\x94");  // 🤔 U+1F914 is outside
  EXPECT_EQ(Common::RemoveEmoji("x\xFFy", "?"), "x?y");  // a malformed byte reads as U+FFFD
  EXPECT_EQ(Common::RemoveEmoji("", "*"), "");
  // V2: whole sequences.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"hi \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD!", "hi *!"},                                  // 👍🏽
      {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", "*"},  // family ZWJ
      {"\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", "**"},         // two flags
      {"1\xEF\xB8\x8F\xE2\x83\xA3 and 1", "* and 1"},                                     // keycap, plain digit
      {"\xE2\x9D\xA4\xEF\xB8\x8F x \xE2\x9D\xA4", "* x \xE2\x9D\xA4"},                    // ❤️ goes, text-style ❤ stays
      {"\xE2\x9A\xBD!", "*!"},                                                             // ⚽ is emoji by default
      {"\xC2\xA9 2024", "\xC2\xA9 2024"},                                                 // © as text stays
      {"\xF0\x9F\x8F\xB4\xF3\xA0\x81\xA7\xF3\xA0\x81\xA2\xF3\xA0\x81\xB3\xF3\xA0\x81\xA3\xF3\xA0\x81\xB4"
       "\xF3\xA0\x81\xBF.",
       "*."},  // a subdivision flag
      {"caf\xC3\xA9 \xE4\xB8\xAD", "caf\xC3\xA9 \xE4\xB8\xAD"},
  };
  // A limit of -1 means no cut, so the rows test the replacement alone.
  for (const Case& c : cases) EXPECT_EQ(Common::RemoveEmojiV2(c.in, "*", -1), c.out) << c.in;
  // The cut counts UTF-16 units and never splits a pair.
  const char* mixed = "ab\xF0\x9D\x84\x9E" "c";  // a, b, U+1D11E (a pair), c
  // The units are a = 1, b = 2, the pair = 3 and 4, and c = 5. A limit of 3 would fall inside the
  // pair, so the whole character is dropped; 4 keeps it.
  EXPECT_EQ(Common::RemoveEmojiV2(mixed, "", 3), "ab");
  EXPECT_EQ(Common::RemoveEmojiV2(mixed, "", 4), "ab\xF0\x9D\x84\x9E");
  EXPECT_EQ(Common::RemoveEmojiV2(mixed, "", 10), mixed);
  // A limit of -5 empties the text, unlike the -1 used for the table.
  EXPECT_EQ(Common::RemoveEmojiV2(mixed, "", -5), "");
  EXPECT_EQ(Common::RemoveEmojiV2("\xE4\xB8\xAD\xE6\x96\x87", "", 1), "\xE4\xB8\xAD");
}

namespace fs = std::filesystem;

// Gives each test its own data folder holding numbered and unnumbered subfolders. The temporary
// directory is a member, so it exists before SetUp uses its path.
class DlcFolders : public CommonTest {
 protected:
  void SetUp() override {
    CommonTest::SetUp();
    // Works on a copy of the current settings and changes only the data path, leaving the others
    // as the base fixture had them.
    plat::AppSettings s = plat::Application::Settings();
    s.persistentDataPath = (tmp / "data").string();
    plat::Application::Configure(s);
    // Each folder contains a file, so deleting one has to be recursive. "12a" and "v100" contain
    // digits but are not numbers and must never be taken for old versions.
    for (const char* d : {"100", "120", "121", "12a", "v100"}) testsupport::WriteFile(tmp / "data/res" / d / "f", "x");
  }
  testsupport::TempDir tmp;
};

TEST_F(DlcFolders, DeletesNumberedFoldersUpToTheCurrentOne) {
  // The bound is inclusive: 120 itself goes along with 100, and 121 stays.
  Common::RemovePreDlcFolder("120", (tmp / "data/res").string());
  EXPECT_FALSE(fs::exists(tmp / "data/res/100"));
  EXPECT_FALSE(fs::exists(tmp / "data/res/120"));
  for (const char* kept : {"121", "12a", "v100"}) EXPECT_TRUE(fs::exists(tmp / "data/res" / kept / "f")) << kept;
  EXPECT_EQ(Logged(plat::LogType::Log, "deleted"), 2);
}

TEST_F(DlcFolders, StaysInsideTheDataFolderAndNeverFollowsALink) {
  // The folder is named 50 so that it would qualify for deletion if the location check let the
  // call through.
  testsupport::WriteFile(tmp / "outside/50/keep", "x");
  testsupport::WriteFile(tmp / "outside/other/keep", "x");
  // Outside the data folder, also by "..": refused.
  Common::RemovePreDlcFolder("999", (tmp / "outside").string());
  // As text this path begins with the data folder, so comparing prefixes without resolving ".."
  // would accept it.
  Common::RemovePreDlcFolder("999", (tmp / "data/../outside").string());
  EXPECT_TRUE(fs::exists(tmp / "outside/50/keep"));
  EXPECT_EQ(Logged(plat::LogType::Error, "refused outside"), 2);
  // A numbered link inside goes, what it points to stays; a link inside a deleted folder too.
  fs::create_directory_symlink(tmp / "outside/50", tmp / "data/res/90");
  fs::create_directory_symlink(tmp / "outside/other", tmp / "data/res/100/link");
  Common::RemovePreDlcFolder("100", (tmp / "data/res").string());
  // symlink_status looks at the link itself, while a plain exists would follow it to its target.
  EXPECT_FALSE(fs::exists(fs::symlink_status(tmp / "data/res/90")));
  EXPECT_FALSE(fs::exists(tmp / "data/res/100"));
  EXPECT_TRUE(fs::exists(tmp / "outside/50/keep"));
  EXPECT_TRUE(fs::exists(tmp / "outside/other/keep"));
  // A link as the target folder itself is resolved first: here it leads outside.
  fs::create_directory_symlink(tmp / "outside", tmp / "data/escape");
  // The path lies inside the data folder by name, and only resolving the link shows that it leads
  // out.
  Common::RemovePreDlcFolder("999", (tmp / "data/escape").string());
  EXPECT_TRUE(fs::exists(tmp / "outside/50/keep"));
  // A current number that is no number deletes nothing.
  Common::RemovePreDlcFolder("12x", (tmp / "data/res").string());
  Common::RemovePreDlcFolder("", (tmp / "data/res").string());
  // 120 is still there because the one accepted call on this folder had 100 as its limit.
  EXPECT_TRUE(fs::exists(tmp / "data/res/120"));
}

TEST_F(CommonTest, SceneHelpers) {
  plat::GameObject* root = plat::GameObject::Create("Root");
  plat::GameObject* a = plat::GameObject::Create("item_a", &root->transform());
  plat::GameObject* b = plat::GameObject::Create("item_b", &root->transform());
  plat::GameObject::Create("other", &root->transform());
  plat::GameObject* leaf = plat::GameObject::Create("Leaf", &b->transform());
  EXPECT_EQ(Common::GetObjectPath(leaf), "Root/item_b/Leaf");
  EXPECT_EQ(Common::GetObjectPath(nullptr), "");
  // The path is relative and leaves out the root's own name, whereas GetObjectPath includes it.
  EXPECT_EQ(Common::FindObjectChildObj(root, "item_b/Leaf"), leaf);
  EXPECT_EQ(Common::FindObjectChildObj(root, "item_b/None"), nullptr);
  EXPECT_EQ(Common::GetChildrenByNamePrefix(root, "item_"), (std::vector<plat::GameObject*>{a, b}));
  EXPECT_EQ(Common::GetChildrenByName(root, "item_b"), b);
  EXPECT_EQ(Common::FindInParent(&leaf->transform(), "Root"), &root->transform());
  // The search begins with the transform itself, not with its parent.
  EXPECT_EQ(Common::FindInParent(&leaf->transform(), "Leaf"), &leaf->transform());
  EXPECT_EQ(Common::FindInParent(&leaf->transform(), "none"), nullptr);
  Common::SetObjectPos(root, {1, 2, 3});
  Common::SetObjectLocalPos(leaf, {1, 0, 0});
  // The leaf's local (1, 0, 0) is added to the root's (1, 2, 3), since item_b sits at the root's
  // origin.
  EXPECT_TRUE(Near(Common::GetObjectPos(leaf), {2, 2, 3}));
  Common::SetParent(leaf, a);  // world position kept
  EXPECT_TRUE(Near(Common::GetObjectPos(leaf), {2, 2, 3}));
  // Every child goes, also when each leaves its parent at once.
  Common::DestroyAllChildObj(root);
  Common::DestroyAllChildObj(nullptr);
  // The children are counted after a frame, once the requested destruction has been carried out.
  Step();
  EXPECT_EQ(root->transform().childCount(), 0u);
}

TEST_F(CommonTest, NearestVertexAnswersFromTheMeshItIsGiven) {
  using Client::Utils::MathExtension;
  plat::GameObject* go = plat::GameObject::Create("M");
  // Moving the object by 10 makes local and world positions differ, so a missing conversion either
  // way would show.
  go->transform().SetPosition({10, 0, 0});
  auto a = std::make_shared<plat::Mesh>(), b = std::make_shared<plat::Mesh>();
  a->vertices = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}};
  b->vertices = {{5, 0, 5}};
  // World 11.2 is local 1.2, whose nearest vertex is (1, 0, 0), returned in world space as 11.
  // That vertex is listed twice, which changes nothing.
  EXPECT_TRUE(Near(MathExtension::NearestVertexTo(&go->transform(), a, {11.2f, 0, 0}), {11, 0, 0}));
  // The transform is the same but the mesh is another one, so an answer remembered from the first
  // mesh would be wrong here.
  EXPECT_TRUE(Near(MathExtension::NearestVertexTo(&go->transform(), b, {11.2f, 0, 0}), {15, 0, 5}));
  auto empty = std::make_shared<plat::Mesh>();
  // With no vertices the answer is the object's own position.
  EXPECT_TRUE(Near(MathExtension::NearestVertexTo(&go->transform(), empty, {0, 0, 0}), {10, 0, 0}));
  MathExtension::ClearMesh();
  EXPECT_TRUE(MathExtension::IsInsideRange(3, 3, 5));
  EXPECT_FALSE(MathExtension::GetInsideRange(5.01f, 3, 5));
}

}  // namespace
