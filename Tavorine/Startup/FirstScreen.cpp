/*
 * Builds the start-up screen's objects in code and wires them into a HotUpDateEntry.
 * BuildFirstScreen makes a canvas with a progress panel and an error panel, then a separate host
 * object whose entry receives weak references to the widgets along with the caller's options. The
 * host is switched on last.
 */
#include "Tavorine/Startup/FirstScreen.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Selectable.h"
#include "Platform/UI/Text.h"
#include "Tavorine/Startup/HotUpDateEntry.h"

namespace Tavorine {
namespace {

plat::GameObject* Child(const char* name, plat::GameObject* parent) {
  return plat::GameObject::CreateWith<plat::RectTransform>(name, &parent->transform());
}

}  // namespace

HotUpDateEntry* BuildFirstScreen(const FirstScreenOptions& options) {
  plat::GameObject* canvas = plat::GameObject::CreateWith<plat::RectTransform>("HotUpdateCanvas");
  canvas->AddComponent<plat::Canvas>();

  plat::GameObject* main = Child("MainPanel", canvas);
  auto* slider = Child("MainSlider", main)->AddComponent<plat::Slider>();
  auto* status = Child("MainStatus", main)->AddComponent<plat::Text>();

  plat::GameObject* error = Child("ErrorPanel", canvas);
  auto* title = Child("ErrorText", error)->AddComponent<plat::Text>();
  plat::GameObject* button = Child("CloseBtn", error);
  auto* close = button->AddComponent<plat::Button>();
  auto* caption = Child("Text", button)->AddComponent<plat::Text>();

  plat::GameObject* host = plat::GameObject::Create("HotUpDateEntry");
  // Kept inactive while the fields are filled in, so the entry does not become active before its
  // widgets, version server and code loader are set. A new field belongs before the final
  // SetActive.
  host->SetActive(false);
  auto* entry = host->AddComponent<HotUpDateEntry>();
  entry->MainPanel = plat::MakeWeak(main);
  entry->MainSlider = plat::MakeWeak(slider);
  entry->MainStatus = plat::MakeWeak(status);
  entry->ErrorText = plat::MakeWeak(title);
  entry->ErrorButtonText = plat::MakeWeak(caption);
  entry->ErrorPanel = plat::MakeWeak(error);
  entry->CloseBtn = plat::MakeWeak(close);
  entry->UsePersian = options.usePersian;
  entry->versionServer = options.versionServer;
  entry->codeLoader = options.codeLoader;
  entry->statusListener = options.statusListener;
  host->SetActive(true);
  // The host object owns the entry, so the returned pointer is good only while that object exists.
  return entry;
}

}  // namespace Tavorine
