#pragma once
// What the world camera asks of the window manager and the interface widgets, behind one small
// seam so that tests can answer for them: whether a pop-up view is open (the window manager's
// IsHasPopView) and which button, if any, the input event system has selected. The default asks
// the real ones. Main thread only.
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
  // Default: the window manager's answer (none without a window manager).
  virtual bool IsHasPopView();
  // Default: the event system's selected object when it carries a button.
  virtual SelectedButton GetSelectedButton();

  static WorldUiSeam& Current();
  // Null restores the default.
  static void Install(std::shared_ptr<WorldUiSeam> seam);
};

}  // namespace Client
