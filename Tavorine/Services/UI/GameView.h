#pragma once
// The base of the game-rules module's window views. The window manager creates a view through
// the hot-fix host, asks it to load its object (LoadUI, which normally calls ViewBinder::Create
// and then its callback), sets its data and calls its start and destroy hooks. The module reads
// and writes the four fields.
#include <memory>
#include <string>
#include <string_view>

#include "Platform/Base/Console.h"
#include "Platform/Runtime/Object.h"
#include "Platform/Runtime/Value.h"
#include "Platform/Scene/GameObject.h"
#include "Tavorine/Core/Plugin/IModule.h"

namespace Tavorine {

class ViewBinder;

class GameView : public plat::Object {
  PLAT_TYPE(GameView, plat::Object, "Tavorine.GameView")

 public:
  static void Reflect(plat::TypeBuilder<GameView>& t);

  GameView() = default;
  // Takes the object's binder, adding one when it has none.
  explicit GameView(plat::GameObject* obj);

  plat::Value data;
  plat::Weak<ViewBinder> vb;
  plat::Weak<plat::GameObject> gameObject;
  bool IsAllowClickMaskClose = true;

  virtual void LoadUI(Action action) { (void)action; }
  virtual void BindUI() {}
  virtual void BindSingleUI(plat::GameObject* obj) { (void)obj; }
  virtual void OnViewStart() {}
  virtual void OnViewDestroy() {}

  // The component T of the object at `path` below `root`; a missing object logs
  // "can't not find {path}" and gives null.
  template <class T>
  static T* FindUI(plat::GameObject* root, std::string_view path) {
    plat::GameObject* g = FindObject(root, path);
    return g ? g->GetComponent<T>() : nullptr;
  }
  static plat::GameObject* FindObject(plat::GameObject* root, std::string_view path);
};

// The back-key handlers of the game-rules module derive from this.
class UIPopValue : public plat::Object {
  PLAT_TYPE(UIPopValue, plat::Object, "Tavorine.UIPopValue")

 public:
  static void Reflect(plat::TypeBuilder<UIPopValue>& t);
  virtual bool InvokePopMethod() = 0;
};

}  // namespace Tavorine
