// Scenes by name: building, single and additive loads, objects kept across loads, finds.
#include <gmock/gmock.h>

#include <stdexcept>

#include "SceneTestSupport.h"

namespace {

using namespace plat;
using namespace scenetest;

// Registers scene builders by name, asks for loads and checks which objects exist and which
// callbacks ran. Loading a registered scene only queues a request; the next Step, or the end of
// the frame already running, calls the builder and then wakes the new objects.
// RegisterTwoObjectScene supplies a ready-made scene: a root with one child, both recording into
// the shared log. Its builders capture the fixture, which outlives the reset in TearDown that
// drops them.
class Scenes : public SceneTest {
 protected:
  Log log;
  void RegisterTwoObjectScene(const std::string& name) {
    // name is captured by value because the builder runs later, when the caller's string may be
    // gone.
    SceneManager::Register(name, [this, name](Scene& s) {
      GameObject* a = s.CreateGameObject(name + "-a");
      AddRecorder(a, log, name + "-a");
      // Made through GameObject::Create, yet it lands in the scene being built because its parent
      // is there; as a child it is no root, so the scene has a rootCount of 1.
      GameObject* b = GameObject::Create(name + "-b", &a->transform());
      AddRecorder(b, log, name + "-b");
      log.push_back("built " + name);
    });
  }
};

TEST_F(Scenes, CreationCallbacksRunAfterTheWholeSceneExists) {
  // Each Awake can find every object of the scene (as scene singletons rely on).
  Time::SetFixedDeltaTime(1.0f);
  SceneManager::Register("Main", [this](Scene& s) {
    for (const char* n : {"first", "second"}) {
      // Setting the hook after AddRecorder is early enough here, since Awake is held back until
      // the builder returns. On an active object made outside a builder, Awake would already have
      // run inside AddRecorder.
      Recorder* r = AddRecorder(s.CreateGameObject(n), log, n);
      r->onEvent = [this](Recorder&, const std::string& ev) {
        if (ev == "Awake") log.push_back(GameObject::Find("second") ? "found" : "missing");
      };
    }
  });
  EXPECT_TRUE(SceneManager::LoadScene("Main"));
  EXPECT_THAT(log, IsEmpty());  // queued for the next frame
  Step();
  // Awake and OnEnable come in pairs per object, and Start waits until both objects are awake.
  // FixedUpdate is absent because a 0.1 s frame does not fill a fixed step of 1 s.
  EXPECT_THAT(log, ElementsAre("first.Awake", "found", "first.OnEnable", "second.Awake", "found", "second.OnEnable",
                               "first.Start", "second.Start", "first.Update", "second.Update", "first.LateUpdate", "second.LateUpdate",
                               "first.OnGUI", "second.OnGUI"));
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Main");
}

TEST_F(Scenes, SingleLoadReplacesAllButKeptObjects) {
  RegisterTwoObjectScene("A");
  RegisterTwoObjectScene("B");
  GameObject* keep = GameObject::Create("keep");
  AddRecorder(keep, log, "keep");
  DontDestroyOnLoad(keep);
  GameObject* child = GameObject::Create("child", &keep->transform());
  DontDestroyOnLoad(child);  // not a root: refused
  EXPECT_EQ(Logged(LogType::Warning, "root"), 1);
  GameObject* lost = GameObject::Create("lost");  // in the default scene
  Weak<GameObject> hl = MakeWeak(lost);
  SceneManager::LoadScene("A");
  Step();
  EXPECT_FALSE(hl);
  // The scene that holds kept objects is not counted.
  EXPECT_EQ(SceneManager::sceneCount(), 1u);
  log.clear();
  SceneManager::LoadScene("B");
  Step();
  EXPECT_THAT(Only(log, "OnDestroy"), ElementsAre("A-a.OnDestroy", "A-b.OnDestroy"));
  EXPECT_EQ(GameObject::Find("A-a"), nullptr);
  EXPECT_NE(GameObject::Find("B-b"), nullptr);
  EXPECT_EQ(GameObject::Find("keep"), keep);
  EXPECT_EQ(keep->scene()->name(), "DontDestroyOnLoad");
  EXPECT_EQ(child->scene(), keep->scene());
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "B");
  // The argument spans tag and callback, so Only matches the whole entry; the log was cleared
  // before the second load, which leaves one frame.
  EXPECT_THAT(Only(log, "keep.Update").size(), 1u);
}

TEST_F(Scenes, AnObjectKeptFromItsAwakeLeavesTheOthersAwake) {
  SceneManager::Register("Main", [this](Scene& s) {
    Recorder* r = AddRecorder(s.CreateGameObject("keeper"), log, "keeper");
    r->onEvent = [](Recorder& self, const std::string& ev) {
      // This takes the object out of its scene while that scene is still being woken, and must not
      // make the pass skip "next".
      if (ev == "Awake") DontDestroyOnLoad(self.gameObject());
    };
    AddRecorder(s.CreateGameObject("next"), log, "next");
  });
  SceneManager::LoadScene("Main");
  Step();
  EXPECT_THAT(Only(log, "Awake"), ElementsAre("keeper.Awake", "next.Awake"));
  EXPECT_THAT(Only(log, "Update"), ElementsAre("keeper.Update", "next.Update"));
  EXPECT_EQ(GameObject::Find("keeper")->scene()->name(), "DontDestroyOnLoad");
}

TEST_F(Scenes, ReparentingAcrossScenesMovesTheSubtree) {
  RegisterTwoObjectScene("A");
  // Additive leaves the default scene loaded, so A is not the last scene when it is unloaded
  // below.
  SceneManager::LoadScene("A", LoadSceneMode::Additive);
  Step();
  GameObject* keep = GameObject::Create("keep");
  DontDestroyOnLoad(keep);
  GameObject* a = GameObject::Find("A-a");
  GameObject* b = GameObject::Find("A-b");
  a->transform().SetParent(&keep->transform());
  EXPECT_EQ(b->scene(), keep->scene());
  EXPECT_EQ(SceneManager::GetSceneByName("A")->rootCount(), 0u);
  SceneManager::UnloadScene(SceneManager::GetSceneByName("A"));
  EXPECT_EQ(GameObject::Find("A-b"), b);  // travelled with its parent
  b->transform().SetParent(nullptr);       // a root of the scene it is in
  EXPECT_EQ(b->scene(), keep->scene());
}

TEST_F(Scenes, AdditiveLoadKeepsWhatIsLoadedAndUnloadRemovesOne) {
  RegisterTwoObjectScene("A");
  RegisterTwoObjectScene("B");
  SceneManager::LoadScene("A");
  // Both requests run in the coming frame in the order made: A replaces the default scene, then B
  // joins it. The other way round, A would remove B.
  SceneManager::LoadScene("B", LoadSceneMode::Additive);
  Step();
  ASSERT_EQ(SceneManager::sceneCount(), 2u);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "A");
  EXPECT_EQ(SceneManager::GetSceneAt(1)->name(), "B");
  Scene* b = SceneManager::GetSceneByName("B");
  Weak<Scene> hb = b->Handle();
  EXPECT_EQ(b->rootCount(), 1u);
  // Unloading acts at once, without a Step, and leaves b dangling; only the weak handle may be
  // asked afterwards.
  EXPECT_TRUE(SceneManager::UnloadScene(b));
  EXPECT_FALSE(hb);
  EXPECT_EQ(GameObject::Find("B-a"), nullptr);
  EXPECT_FALSE(SceneManager::UnloadScene(SceneManager::GetActiveScene()));  // the last one stays
  EXPECT_EQ(Logged(LogType::Error, "last loaded scene"), 1);
}

TEST_F(Scenes, UnknownSceneIsRefused) {
  EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
  AsyncOperation op = SceneManager::LoadSceneAsync("Nowhere");
  EXPECT_TRUE(op.isDone());
  EXPECT_FALSE(op.succeeded());
  EXPECT_EQ(Logged(LogType::Error, "'Nowhere' couldn't be loaded"), 2);
}

TEST_F(Scenes, ThrowingBuilderChangesNothing) {
  RegisterTwoObjectScene("A");
  SceneManager::LoadScene("A");
  Step();
  // Throws with one object already made. The load below is a single one, so A may go only after
  // the new scene has been built.
  SceneManager::Register("Broken", [this](Scene& s) {
    AddRecorder(s.CreateGameObject("half"), log, "half");
    throw std::runtime_error("bad content");
  });
  log.clear();
  AsyncOperation op = SceneManager::LoadSceneAsync("Broken");
  Step();
  EXPECT_TRUE(op.isDone());
  EXPECT_THAT(op.error(), ::testing::HasSubstr("bad content"));
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "A");
  EXPECT_NE(GameObject::Find("A-a"), nullptr);
  EXPECT_THAT(Only(log, "half.Awake"), IsEmpty());
  EXPECT_EQ(Logged(LogType::Exception, "Building scene 'Broken' failed: bad content"), 1);
}

TEST_F(Scenes, AsyncLoadCompletesInTheFrameItRuns) {
  RegisterTwoObjectScene("A");
  AsyncOperation op = SceneManager::LoadSceneAsync("A");
  int calls = 0;
  // Adds 1 only if the operation succeeded, so a failed load would leave calls at 0.
  op.OnCompleted([&](const AsyncOperation& o) { calls += o.succeeded(); });
  EXPECT_FALSE(op.isDone());
  EXPECT_EQ(op.progress(), 0.0f);
  Step();
  EXPECT_TRUE(op.succeeded());
  EXPECT_EQ(calls, 1);
  // Registering on a finished operation calls back later, never inside the call.
  op.OnCompleted([&](const AsyncOperation&) { ++calls; });
  EXPECT_EQ(calls, 1);
  Step();
  EXPECT_EQ(calls, 2);
}

TEST_F(Scenes, LoadAskedDuringAFrameRunsAtItsEnd) {
  RegisterTwoObjectScene("A");
  Recorder* r = AddRecorder(GameObject::Create("loader"), log, "loader");
  r->onEvent = [](Recorder&, const std::string& ev) {
    if (ev == "Update") SceneManager::LoadScene("A");
  };
  Step();
  // The loader's own scene went at the end of the frame; A woke up then.
  EXPECT_THAT(Only(log, "loader.OnDestroy").size(), 1u);
  EXPECT_THAT(Only(log, "A-a.Awake").size(), 1u);
  // A load queued before a frame gets its Start in that frame; this one ran after the frame's
  // updates, so Start is left for the next.
  EXPECT_THAT(Only(log, "A-a.Start"), IsEmpty());
}

TEST_F(Scenes, FindObjectOfTypeSeesActiveObjectsOfLoadedScenes) {
  struct Marker : Behaviour {};
  GameObject* off = GameObject::Create("off");
  off->AddComponent<Marker>();
  off->SetActive(false);
  EXPECT_EQ(FindObjectOfType<Marker>(), nullptr);
  EXPECT_NE(FindObjectOfType<Marker>(true), nullptr);
  GameObject* on = GameObject::Create("on");
  Marker* m = on->AddComponent<Marker>();
  EXPECT_EQ(FindObjectOfType<Marker>(), m);
  EXPECT_EQ(FindObjectsOfType<Marker>().size(), 1u);
  EXPECT_EQ(FindObjectsOfType<Marker>(true).size(), 2u);
  // Objects of a scene still being built are dormant.
  SceneManager::Register("Later", [&](Scene& s) {
    s.CreateGameObject("dormant")->AddComponent<Marker>();
    // Only "on" is counted: "off" is inactive and the new marker dormant. Once the scene is
    // loaded, the count becomes 2.
    log.push_back(std::to_string(FindObjectsOfType<Marker>().size()));
  });
  SceneManager::LoadScene("Later", LoadSceneMode::Additive);
  Step();
  EXPECT_THAT(log, ElementsAre("1"));
  EXPECT_EQ(FindObjectsOfType<Marker>().size(), 2u);
}

}  // namespace
