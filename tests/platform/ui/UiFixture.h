/*
 * Gives each UI test a 540x960 screen and lets it play the pointer by hand. The screen size is
 * static state that outlives a test, so it is saved before the change and put back afterwards.
 * Each pointer step feeds one state and runs one frame, so its effect can be checked on return.
 * Edits to rects need Layout() before a raycast sees them.
 */
#pragma once
// Builders for UI tests: a canvas, rects with anchors, pointer gestures.

#include "platform/input/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"

namespace Arena::Testing {

class UiFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    savedW_ = Screen::width;
    savedH_ = Screen::height;
    Screen::width = 540;
    Screen::height = 960;
  }
  void TearDown() override {
    Screen::width = savedW_;
    Screen::height = savedH_;
    EngineFixture::TearDown();
  }

  Canvas* MakeCanvas(const std::string& name = "Canvas", int order = 0) {
    GameObject* g = RectTransform::CreateObject(name);
    auto* c = g->AddComponent<Canvas>();
    c->sortingOrder = order;
    return c;
  }
  static RectTransform* Rt(Component* c) { return RectTransform::Of(c->gameObject()); }
  static RectTransform* Rt(GameObject* g) { return RectTransform::Of(g); }

  /// A child rect with anchors, offsets and optionally an image.
  RectTransform* MakeRect(Transform* parent, const std::string& name, Vector2 aMin, Vector2 aMax, Vector2 pos,
                          Vector2 size, bool image = true, Vector2 pivot = {0.5f, 0.5f}) {
    GameObject* g = RectTransform::CreateObject(name, parent);
    auto* rt = RectTransform::Of(g);
    rt->SetAnchorMin(aMin);
    rt->SetAnchorMax(aMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    // The position goes in last, once the anchors and pivot it is measured against are set.
    rt->SetAnchoredPosition(pos);
    if (image) g->AddComponent<Image>();
    return rt;
  }

  void Move(Vector2 p, bool held = false) {
    EventSystem::Get().FeedPointer({p, false, false, held});
    Frames(1);
  }
  void Press(Vector2 p) {
    EventSystem::Get().FeedPointer({p, true, false, true});
    Frames(1);
  }
  void Release(Vector2 p) {
    EventSystem::Get().FeedPointer({p, false, true, false});
    Frames(1);
  }
  // Takes two frames, as press and release are separate steps.
  void Click(Vector2 p) {
    Press(p);
    Release(p);
  }
  // Lays out without submitting quads; tests that look at the draw list call Run(true) instead.
  static void Layout() { UiSystem::Get().Run(false); }

 private:
  int savedW_ = 540, savedH_ = 960;
};

}  // namespace Arena::Testing
