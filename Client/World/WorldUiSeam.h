#pragma once
// What the world camera asks of the window manager and the interface widgets, behind one small
// seam until those land on this branch: whether a pop-up view is open (the window manager's
// IsHasPopView) and which button, if any, the input event system has selected. Replace the
// default with the real window manager and widget queries when they arrive; tests install their
// own. Main thread only.
#include <memory>
#include <string>

namespace Client {

struct SelectedButton {
  bool present = false;  // the selected object carries a button
  std::string name;      // the object's name
  bool interactable = true;
};

class WorldUiSeam {
 public:
  virtual ~WorldUiSeam() = default;
  // Default: no pop-up view (the window manager's flag is not available yet).
  virtual bool IsHasPopView() { return false; }
  // Default: the event system's selected object when it carries a component registered as
  // "Platform.Button" (interactable unknown: taken as true).
  virtual SelectedButton GetSelectedButton();

  static WorldUiSeam& Current();
  // Null restores the default.
  static void Install(std::shared_ptr<WorldUiSeam> seam);
};

}  // namespace Client
