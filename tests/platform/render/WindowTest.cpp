#include <gtest/gtest.h>

#include "platform/render/Window.h"

using namespace Arena;

TEST(Window, LetterboxKeepsThePortraitShapeCentred) {
  struct Case {
    int w, h;
    Rect expect;
  } cases[] = {
      {540, 960, {0, 0, 540, 960}},       // exact
      {1080, 1920, {0, 0, 1080, 1920}},   // exact, HiDPI
      {1280, 960, {370, 0, 540, 960}},    // wide: bars left and right
      {1920, 1080, {656, 0, 608, 1080}},  // landscape monitor
      {540, 1200, {0, 120, 540, 960}},    // tall: bars above and below
      {600, 960, {30, 0, 540, 960}},
      {541, 960, {0, 0, 540, 960}},       // one spare column goes to the right bar
      {270, 480, {0, 0, 270, 480}},
      {100, 100, {22, 0, 56, 100}},       // 56.25 rounds to 56
      {1, 1, {0, 0, 1, 1}},               // never empty for a real window
      {0, 960, {0, 0, 0, 0}},             // minimised
  };
  for (const Case& c : cases) {
    Rect r = Window::LetterboxRect(c.w, c.h);
    EXPECT_EQ(r, c.expect) << c.w << "x" << c.h << " -> " << r.x << "," << r.y << " " << r.width << "x" << r.height;
  }
}

TEST(Window, ClosedWindowIsHeadless) {
  EXPECT_FALSE(Window::IsOpen());
  EXPECT_EQ(Window::drawableWidth(), 0);
  Window::PumpEvents();  // harmless without a window
  Window::Present();
  EXPECT_FALSE(Window::IsOpen());
}
