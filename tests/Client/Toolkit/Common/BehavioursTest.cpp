// The self-destroying tip, greying children with a material that arrives later, and letter and
// line spacing on a text's mesh.
#include <gtest/gtest.h>

#include <deque>

#include "Client/Toolkit/Common/GrayChildrens.h"
#include "Client/Toolkit/Common/SmallBehaviours.h"
#include "Platform/Animation/AnimationClip.h"
#include "Platform/Scene/Time.h"
#include "Platform/UI/Text.h"
#include "Platform/UI/UITestSupport.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"
#include "Tavorine/Core/Plugin/Module.h"

namespace {

// An asset service whose material loads wait until the test delivers (or fails) them.
class MaterialAssets : public Tavorine::Module, public Tavorine::IAssetService {
  // Loads are held back so a test can place requests before, between and after the arrival of a
  // material. Each load leaves its key in keys, which keeps growing, and an entry in pending,
  // which Deliver empties.
  PLAT_TYPE(MaterialAssets, Tavorine::Module, "ToolkitTest.MaterialAssets")

 public:
  static void Reflect(plat::TypeBuilder<MaterialAssets>& t) { t.Implements<Tavorine::IAssetService>(); }
  struct Handle : Tavorine::IAsset {
    std::string key;
    plat::Material material;
    bool failed = false;
    const std::string& assetName() const override { return key; }
    plat::Scene* scene() const override { return nullptr; }
    void UnloadScene() override {}
    // A failed load still calls back with a handle, but that handle yields null here, as it does
    // for a type other than Material. The const_cast is needed because this method is const and so
    // sees material as const.
    void* asset(const std::type_info& t) const override {
      return !failed && t == typeid(plat::Material) ? const_cast<plat::Material*>(&material) : nullptr;
    }
    void Attack(plat::EngineObject*) override {}
    void Release() override {}
    void Retain() override {}
    int Process() override { return 0; }
  };
  struct Pending {
    std::shared_ptr<Handle> handle;
    AssetCallback done;
    plat::EngineObject* owner;
  };
  std::deque<Pending> pending;
  std::vector<std::string> keys;
  using IAssetService::LoadAssetAsync;
  // Hands back the handle at once and queues the callback instead of calling it, so the caller
  // sees a load still under way. The asset type is ignored: whatever the key, the handle carries a
  // material named after it.
  std::shared_ptr<Tavorine::IAsset> LoadAssetAsync(std::string_view key, const Tavorine::AssetType&,
                                                   AssetCallback done, plat::EngineObject* owner) override {
    auto h = std::make_shared<Handle>();
    h->key = std::string(key);
    h->material.name = h->key;
    keys.push_back(h->key);
    pending.push_back({h, std::move(done), owner});
    return h;
  }
  // Answers the waiting loads oldest first, all with the same outcome. An entry leaves the queue
  // before its callback runs, so a load started inside a callback joins the end and is answered by
  // this same loop.
  void Deliver(bool fail = false) {
    while (!pending.empty()) {
      Pending p = std::move(pending.front());
      pending.pop_front();
      p.handle->failed = fail;
      p.done(p.handle);
    }
  }
  void SetOBBPath(std::string_view) override {}
};

class Behaviours : public uitest::UITest {
 protected:
  // The service is registered globally, outside the fixture, so it is taken out here or the next
  // test would start with it. This comes before the base class clears up.
  void TearDown() override {
    Tavorine::CoreUtils::assetService(nullptr);
    UITest::TearDown();
  }
};

// ---- the self-destroying tip ----

TEST_F(Behaviours, TipGoesOnlyOnceItsClosingClipHasEnded) {
  // Each row sets which clips the tip has and which request ends it. The expected life is the
  // clip's length in frames, so 0.5 s · 60 = 30 and 0.25 s · 60 = 15, and a missing clip gives 0.
  struct Case {
    const char* name;
    bool close, change;
    bool callEnd;      // PlayEndAni, else PlayChangeAni
    int framesAlive;   // frames after the request in which the object still exists
  } cases[] = {
      {"close clip", true, false, true, 30},     // 0.5 s at 1/60
      {"change clip", false, true, false, 15},   // 0.25 s
      {"no close clip", false, false, true, 0},  // goes in the same frame
      {"no change clip", false, false, false, 0},
  };
  for (const Case& c : cases) {
    plat::GameObject* g = plat::GameObject::Create("Tip");
    auto* tip = g->AddComponent<Client::AutoPlayAndDestroyTip>();
    tip->m_showAni = std::make_shared<plat::AnimationClip>("show", 0.2f);
    if (c.close) tip->m_closeAni = std::make_shared<plat::AnimationClip>("close", 0.5f);
    if (c.change) tip->m_changeAni = std::make_shared<plat::AnimationClip>("change", 0.25f);
    // The tip destroys its own object, so the loops below ask this weak reference and leave g
    // alone once it has gone.
    const plat::Weak<plat::GameObject> w = plat::MakeWeak(g);
    Step();
    auto* ani = g->GetComponent<plat::Animation>();
    ASSERT_NE(ani, nullptr) << c.name;
    EXPECT_TRUE(ani->IsPlaying("Show")) << c.name;
    // Sixty frames are one second, well past the 0.2 s show clip, so the end of that clip alone
    // must not destroy the object.
    Step(60);  // a tip nobody closes stays, its show clip done
    ASSERT_TRUE(w) << c.name;
    if (c.callEnd) {
      tip->PlayEndAni();
    } else {
      EXPECT_FLOAT_EQ(tip->PlayChangeAni(), c.change ? 0.25f : 0.0f) << c.name;
    }
    int alive = 0;
    // The limit of 100 frames ends the loop if the tip stays, and the check after it then fails
    // instead of the test hanging.
    while (w && alive < 100) {
      Step();
      if (w) ++alive;
    }
    EXPECT_FALSE(w) << c.name;
    // One frame of slack, because the clip's end may fall just before or just after a frame
    // boundary.
    EXPECT_NEAR(alive, c.framesAlive, 1) << c.name;
  }
}

// The Animation is added before the tip, so the tip has one to find when it starts. The table test
// above covers the other case, where GetComponent finds an Animation that the test did not add.
TEST_F(Behaviours, TipTakesTheAnimationItFindsAndAddsOneOtherwise) {
  plat::GameObject* g = plat::GameObject::Create("Tip");
  auto* own = g->AddComponent<plat::Animation>();
  auto* tip = g->AddComponent<Client::AutoPlayAndDestroyTip>();
  tip->m_closeAni = std::make_shared<plat::AnimationClip>("close", 0.1f);
  Step();
  EXPECT_EQ(tip->ani.get(), own);
  EXPECT_EQ(own->GetClipCount(), 1);  // "Close" only: no show clip was set
  EXPECT_FALSE(own->isPlaying());
}

// ---- greying ----

class Gray : public Behaviours {
 protected:
  // Order matters: the service is registered and the targets exist before GrayChildrens is added,
  // because adding it already collects the targets and asks for the material. Every test of this
  // fixture therefore begins with one load waiting.
  void SetUp() override {
    Behaviours::SetUp();
    assets = std::make_shared<MaterialAssets>();
    Tavorine::CoreUtils::assetService(assets);
    canvas = MakeCanvas("Canvas");
    panel = MakeRect("Panel", canvas, 0, 0, 100, 100, false);
    a = MakeRect("A", panel, 0, 0, 10, 10, false)->AddComponent<plat::Image>();
    plat::GameObject* hidden = MakeRect("B", panel, 0, 0, 10, 10, false);
    b = hidden->AddComponent<plat::Image>();
    hidden->SetActive(false);  // inactive images are greyed too
    sprite = plat::GameObject::Create("Sprite", &panel->transform())->AddComponent<plat::SpriteRenderer>();
    ownSpriteMaterial = std::make_shared<plat::Material>();
    sprite->material = ownSpriteMaterial;
    skeleton = MakeRect("Skeleton", panel, 0, 0, 10, 10, false)->AddComponent<plat::SkeletonGraphic>();
    gray = panel->AddComponent<Client::GrayChildrens>();
  }
  // Comparing the two pointers also shows that both images share one material object, not two of
  // the same name. The null test on a comes first because its name is read next.
  bool ImagesGrey() const {
    return a->material && a->material->name == "UI_GrayWithMask" && b->material == a->material;
  }
  std::shared_ptr<MaterialAssets> assets;
  plat::GameObject* canvas = nullptr;
  plat::GameObject* panel = nullptr;
  plat::Image *a = nullptr, *b = nullptr;
  plat::SpriteRenderer* sprite = nullptr;
  std::shared_ptr<plat::Material> ownSpriteMaterial;
  plat::SkeletonGraphic* skeleton = nullptr;
  Client::GrayChildrens* gray = nullptr;
};

// Nothing is called on the component before the first checks, so they show what waking alone does.
// The two entries of allChildren are images A and B, B being inactive; the sprite and the skeleton
// are held in fields of their own.
TEST_F(Gray, WakingLoadsTheMaterialWithTheObjectAsOwner) {
  ASSERT_EQ(assets->keys, (std::vector<std::string>{"UI_GrayWithMask"}));
  EXPECT_EQ(assets->pending.front().owner, panel);
  EXPECT_EQ(gray->allChildren.size(), 2u);
  EXPECT_EQ(gray->spriteRenderer.get(), sprite);
  EXPECT_EQ(gray->defaultMaterial, ownSpriteMaterial);
  EXPECT_EQ(gray->skeletonUI.get(), skeleton);
  assets->Deliver();
  EXPECT_TRUE(gray->m_isLoadGrayMaterial);
  gray->Gray();
  EXPECT_TRUE(ImagesGrey());
  // The images had no material of their own, so going back to normal means null, unlike the
  // sprite, which gets its saved material back.
  gray->Normal();
  EXPECT_EQ(a->material, nullptr);
  EXPECT_EQ(b->material, nullptr);
}

TEST_F(Gray, RequestsBeforeTheMaterialArrivesEndAsTheLastOne) {
  gray->Gray();
  gray->Gray();
  // One load from waking in SetUp and one from each of the two calls make three.
  EXPECT_EQ(assets->keys.size(), 3u);  // each early request loads again
  EXPECT_FALSE(ImagesGrey());
  // All three callbacks run here, and the images must end up grey however many of them apply the
  // material.
  assets->Deliver();
  EXPECT_TRUE(ImagesGrey());

  gray->Normal();
  plat::GameObject* later = MakeRect("C", panel, 0, 0, 10, 10, false);
  auto* c = later->AddComponent<plat::Image>();
  gray->Gray();  // images added since are found again
  EXPECT_EQ(c->material, a->material);
  EXPECT_TRUE(ImagesGrey());
}

// Normal withdraws both earlier requests, the one for the images and the one for the sprite, so
// the material's arrival must leave every target as it was.
TEST_F(Gray, NormalBeforeTheMaterialArrivesKeepsThemNormal) {
  gray->Gray();
  gray->GraySpriteRender();
  gray->Normal();
  assets->Deliver();
  EXPECT_EQ(a->material, nullptr);
  EXPECT_EQ(sprite->material, ownSpriteMaterial);
}

TEST_F(Gray, SpriteAndSkeletonSwapAndRestore) {
  assets->Deliver();
  gray->GraySpriteRender();
  gray->GraySkeletonUI();
  ASSERT_NE(sprite->material, nullptr);
  EXPECT_EQ(sprite->material->name, "UI_GrayWithMask");
  EXPECT_EQ(skeleton->material, sprite->material);
  gray->NormalSpriteRender();
  gray->NormalSkeletonUI();
  EXPECT_EQ(sprite->material, ownSpriteMaterial);
  // The skeleton gets the sprite renderer's saved material, not one of its own.
  EXPECT_EQ(skeleton->material, ownSpriteMaterial);
}

TEST_F(Gray, AFailedLoadWarnsOnceAndChangesNothing) {
  gray->Gray();
  assets->Deliver(/*fail=*/true);
  EXPECT_EQ(Logged(plat::LogType::Warning, "UI_GrayWithMask Load Fail"), 2);  // the wake-up load and the request's
  // The flag means that the load has finished, not that it succeeded. It stays set after a
  // failure, which is why the Gray call below starts no new load and logs no further warning.
  EXPECT_TRUE(gray->m_isLoadGrayMaterial);
  EXPECT_EQ(gray->gray_material, nullptr);
  EXPECT_EQ(a->material, nullptr);
  gray->Gray();  // not retried
  EXPECT_TRUE(assets->pending.empty());
  EXPECT_EQ(Logged(plat::LogType::Warning, "UI_GrayWithMask Load Fail"), 2);
}

TEST_F(Gray, WithoutTargetsOrServiceNothingBreaks) {
  plat::GameObject* bare = plat::GameObject::Create("Bare");
  auto* g = bare->AddComponent<Client::GrayChildrens>();
  // This object has neither sprite renderer nor skeleton, so these calls must cope with missing
  // targets.
  g->GraySpriteRender();
  g->GraySkeletonUI();
  g->NormalSkeletonUI();
  Tavorine::CoreUtils::assetService(nullptr);
  plat::GameObject* alone = plat::GameObject::Create("Alone");
  auto* h = alone->AddComponent<Client::GrayChildrens>();
  EXPECT_TRUE(h->m_isLoadGrayMaterial);  // counts as a failed load
  EXPECT_EQ(Logged(plat::LogType::Warning, "UI_GrayWithMask Load Fail"), 1);
  // The panel's wake-up load is still out; a request now finds no service and gives up.
  gray->Gray();
  EXPECT_EQ(Logged(plat::LogType::Warning, "UI_GrayWithMask Load Fail"), 2);
  // The fixture's own pointer keeps the service object alive after it was unregistered, so its
  // queue can still be answered. The request that gave up is not revived: the images turn grey
  // with the next Gray call, which needs no service because the material is now there.
  assets->Deliver();  // the late material is kept for the next request
  EXPECT_FALSE(ImagesGrey());
  gray->Gray();
  EXPECT_TRUE(ImagesGrey());
}

// ---- text spacing ----

// A graphic whose mesh is one 8 x 10 quad per left edge given, on the given baseline.
class Quads : public plat::Graphic {
  PLAT_COMPONENT(Quads, plat::Graphic, "ToolkitTest.Quads")

 public:
  Quads() = default;
  Quads(const Quads&) = default;
  std::vector<plat::Vector2> lefts;  // x of the left edge, y of the bottom
  float width = 8;

 protected:
  // Corners go round from bottom left by top left and top right to bottom right. Every quad is 10
  // high, and lines are told apart by the position of their left edges.
  void OnPopulateMesh(plat::VertexHelper& vh) override {
    vh.Clear();
    for (plat::Vector2 p : lefts) {
      plat::UIVertex q[4];
      q[0].position = {p.x, p.y, 0};
      q[1].position = {p.x, p.y + 10, 0};
      q[2].position = {p.x + width, p.y + 10, 0};
      q[3].position = {p.x + width, p.y, 0};
      vh.AddUIVertexQuad(q);
    }
  }
};

// The left edge and bottom of every character of the rebuilt mesh.
std::vector<plat::Vector2> Corners(plat::Graphic& g) {
  plat::VertexHelper vh;
  g.PopulateMesh(vh);
  std::vector<plat::UIVertex> stream;
  vh.GetUIVertexStream(stream);
  std::vector<plat::Vector2> out;
  // Testing q + 6 against the size skips an incomplete group and makes an empty stream give an
  // empty result.
  for (std::size_t q = 0; q + 6 <= stream.size(); q += 6) {
    plat::Vector2 m{1e9f, 1e9f};
    for (std::size_t i = q; i < q + 6; ++i) {
      m.x = std::min(m.x, stream[i].position.x);
      m.y = std::min(m.y, stream[i].position.y);
    }
    out.push_back(m);
  }
  return out;
}

TEST_F(Behaviours, SpacingMovesCharactersByColumnAndLine) {
  using V = std::vector<plat::Vector2>;
  struct Case {
    const char* name;
    float sx, sy;
    V in, out;
  } cases[] = {
      {"one line", 2, 0, {{0, 0}, {12, 0}, {24, 0}, {36, 0}}, {{0, 0}, {14, 0}, {28, 0}, {42, 0}}},
      {"two lines", 2, 5, {{0, 0}, {12, 0}, {24, 0}, {0, -20}, {12, -20}},
       {{0, 0}, {14, 0}, {28, 0}, {0, -25}, {14, -25}}},
      // A character starting within 10 units of its line's first one counts as a new line.
      {"narrow after start", 1, 3, {{0, 0}, {10, 0}, {30, 0}}, {{0, 0}, {10, -3}, {31, -3}}},
      {"both zero", 0, 0, {{0, 0}, {12, 0}}, {{0, 0}, {12, 0}}},
  };
  for (const Case& c : cases) {
    plat::GameObject* canvas = MakeCanvas("Canvas");
    plat::GameObject* g = MakeRect("Label", canvas, 0, 0, 100, 30, false);
    auto* quads = g->AddComponent<Quads>();
    quads->lefts = c.in;
    auto* spacing = g->AddComponent<TextSpacing>();
    spacing->spacing_x = c.sx;
    spacing->spacing_y = c.sy;
    const V got = Corners(*quads);
    ASSERT_EQ(got.size(), c.out.size()) << c.name;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_FLOAT_EQ(got[i].x, c.out[i].x) << c.name << " char " << i;
      EXPECT_FLOAT_EQ(got[i].y, c.out[i].y) << c.name << " char " << i;
    }
    spacing->SetEnabled(false);  // a disabled effect leaves the mesh as generated
    EXPECT_FLOAT_EQ(Corners(*quads).back().x, c.in.back().x) << c.name;
    // Destroys the canvas at once, not at the end of a frame, so the next case starts without this
    // one's label.
    plat::DestroyImmediate(canvas);
  }
}

TEST_F(Behaviours, SpacingOnALaidOutText) {
  plat::GameObject* canvas = MakeCanvas("Canvas");
  plat::GameObject* g = MakeRect("Label", canvas, 0, 0, 400, 40, false);
  auto* text = g->AddComponent<plat::Text>();
  text->fontSize = 40;  // 20 units a character: wider than the new-line margin
  text->SetText("abcd");
  // The plain corners must be read before the effect is added, since they are the base for the
  // shifts of 0, 2, 4 and 6 units checked below.
  const std::vector<plat::Vector2> plain = Corners(*text);
  ASSERT_EQ(plain.size(), 4u);
  g->AddComponent<TextSpacing>()->spacing_x = 2;
  const std::vector<plat::Vector2> spaced = Corners(*text);
  ASSERT_EQ(spaced.size(), 4u);
  for (std::size_t n = 0; n < 4; ++n) EXPECT_FLOAT_EQ(spaced[n].x, plain[n].x + 2.0f * float(n)) << n;
  // A text without characters gives the effect an empty mesh, which it must pass through
  // unchanged.
  plat::GameObject* empty = MakeRect("Empty", canvas, 0, 0, 400, 40, false);
  empty->AddComponent<plat::Text>();
  empty->AddComponent<TextSpacing>()->spacing_x = 2;
  EXPECT_TRUE(Corners(*empty->GetComponent<plat::Text>()).empty());
}

}  // namespace
