// Two-finger zoom.
#include "InputTestSupport.h"

namespace {

using inputtest::Finger;
using inputtest::InputTest;
using inputtest::Log;

using Zoom = InputTest;

Finger F(int id, float x, float y) { return {id, {x, y}}; }

TEST_F(Zoom, BeginsThenStepsWithTheRatioToThePreviousStep) {
  Frame({F(0, 300, 300), F(1, 500, 300)});  // 200 apart
  EXPECT_EQ(Take(), (Log{"zoom.begin -1,-1"}));
  Frame({F(0, 300, 300), F(1, 700, 300)});  // 400: the first step reports 200 / 200
  Frame({F(0, 300, 300), F(1, 400, 300)});  // 100: then 200 / 400
  Frame({F(0, 300, 300), F(1, 400.9f, 300)});  // changed by 1 or less: no step
  Frame({F(0, 300, 300), F(1, 500, 300)});  // 200: 200 / 100
  EXPECT_EQ(Take(), (Log{"zoom 500,300 1", "zoom 350,300 0.5", "zoom 400,300 2"}));
  // No 2D or every-press callbacks during a zoom, and the press state is dropped.
  EXPECT_FALSE(mgr->isTouching);
}

TEST_F(Zoom, AThirdFingerEndsTheZoomAtTheEndOfThatPass) {
  Frame({F(0, 300, 300), F(1, 500, 300)});
  Frame({F(0, 300, 300), F(1, 500, 300), F(2, 100, 100)});
  EXPECT_FALSE(mgr->isTwoTouchZooming);
  Frame({F(0, 300, 300), F(1, 500, 300)});  // it lifts (reported once more: three)
  ASSERT_EQ(plat::Input::touchCount(), 3);
  Frame({F(0, 300, 300), F(1, 600, 300)});  // two again: a new zoom begins
  EXPECT_EQ(Take(), (Log{"zoom.begin -1,-1", "zoom.begin -1,-1"}));
}

TEST_F(Zoom, APinchOverTheInterfaceDoesNotZoom) {
  // A zoom that ended leaves its distances behind; a pinch on the interface must not use them.
  Frame({F(0, 300, 300), F(1, 500, 300)});
  Frame({F(0, 300, 300), F(1, 600, 300)});
  Frame({});
  Frame({});
  Take();
  Rect("Panel", root, 0, 0, 800, 600);
  Frame({F(0, 300, 300), F(1, 500, 300)});
  Frame({F(0, 300, 300), F(1, 700, 300)});
  Frame({F(0, 300, 300), F(1, 400, 300)});
  EXPECT_EQ(Take(), Log{});
}

}  // namespace
