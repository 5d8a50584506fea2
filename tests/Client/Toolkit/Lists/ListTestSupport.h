#pragma once
// A scene with a canvas, a 200 x 300 view holding a scroll area and a list, its content
// rectangle, and a 100 x 100 row template; a callback table that writes what it is told.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Client/Toolkit/Common/UISound.h"
#include "Client/Toolkit/Lists/ListView.h"
#include "Platform/UI/ScrollRect.h"
#include "Platform/UI/UITestSupport.h"

namespace liststest {

using Tavorine::ListView;
using Item = ListView::Item;

// Plays nothing; writes "play <name>" and "stop <n>" and hands out numbered handlers, an empty
// one first as the sound service does.
class RecordingSound : public Tavorine::Toolkit::IUISoundPlayer {
 public:
  std::vector<std::string> log;
  void PlayOneShot(std::string_view name, const std::function<void(Tavorine::Toolkit::AudioHandler)>& cb) override {
    log.push_back("play " + std::string(name));
    auto h = std::make_shared<int>(++played);
    if (cb) {
      cb(nullptr);
      cb(h);
    }
  }
  void StopByHandler(const Tavorine::Toolkit::AudioHandler& h) override {
    log.push_back("stop " + std::to_string(*static_cast<int*>(h.get())));
  }
  int played = 0;
};

class ListTest : public uitest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    canvas = MakeCanvas("Canvas");
    view = MakeRect("View", canvas, 0, 0, 200, 300, false);
    scroll = view->AddComponent<plat::ScrollRect>();
    plat::GameObject* c = plat::GameObject::CreateWith<plat::RectTransform>("Content", &view->transform());
    content = static_cast<plat::RectTransform*>(&c->transform());
    content->sizeDelta = {200, 0};
    scroll->content = plat::MakeWeak(content);
    scroll->inertia = false;
    scroll->movementType = plat::ScrollRect::MovementType::Unrestricted;
    list = view->AddComponent<ListView>();
    list->listContainer = plat::MakeWeak(content);
    row = MakeRect("Row", canvas, 0, 0, 100, 100, false);
    row->SetActive(false);
    funcs = std::make_shared<ListView::FuncTab>();
    funcs->ItemEnter = [this](Item i) { log.push_back("enter " + std::to_string(i->index)); };
    funcs->ItemRemove = [this](Item i) {
      log.push_back(std::string(i->HasGameObject() ? "remove " : "remove-without-object ") + std::to_string(i->index));
    };
  }
  void TearDown() override {
    Tavorine::Toolkit::UISound::SetPlayer(nullptr);
    UITest::TearDown();
  }

  void Init(ListView::ListViewLayoutType type, float offset = 0, float spacing = 0, float cache = 0) {
    list->layoutType = type;
    list->offset = offset;
    list->spacing = spacing;
    list->cacheSize = cache;
    list->ItemPrefabDataList = {"Row"};
    list->SetInitData({{"Row", plat::MakeWeak(row)}}, funcs);
  }

  // Records in place order, each starting `spacing` after the previous one's end, the first at
  // the offset, and the total size the last end.
  void ExpectConsistent() const {
    const float s = list->m_isPositive ? 1.0f : -1.0f;
    float p = s * list->offset;
    for (std::size_t i = 0; i < list->itemList.size(); ++i) {
      const Item& it = list->itemList[i];
      EXPECT_EQ(it->index, std::int32_t(i));
      EXPECT_NEAR(it->startPos, p, 1e-3) << "item " << i;
      p = it->endPos + s * list->spacing;
    }
    if (!list->itemList.empty()) {
      EXPECT_NEAR(list->totalSize, std::fabs(list->itemList.back()->endPos), 1e-3);
    }
  }
  std::vector<int> Shown() const {
    std::vector<int> out;
    for (const Item& it : list->itemList)
      if (it->HasGameObject()) out.push_back(it->index);
    return out;
  }

  plat::GameObject* canvas = nullptr;
  plat::GameObject* view = nullptr;
  plat::GameObject* row = nullptr;
  plat::ScrollRect* scroll = nullptr;
  plat::RectTransform* content = nullptr;
  ListView* list = nullptr;
  std::shared_ptr<ListView::FuncTab> funcs;
  std::vector<std::string> log;
};

}  // namespace liststest
