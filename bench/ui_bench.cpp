// CPU time of one UI frame for a screen of 200 elements: layout, pointer
// raycast and dispatch, and draw submission into the 2D draw list.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/render/DrawList2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

using namespace Arena;

namespace {

RectTransform* Rect(Transform* parent, const std::string& name, Vector2 aMin, Vector2 aMax, Vector2 pos, Vector2 size) {
  auto* rt = RectTransform::Of(RectTransform::CreateObject(name, parent));
  rt->SetAnchorMin(aMin);
  rt->SetAnchorMax(aMax);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return rt;
}

// A menu-like screen: a top bar with 6 labelled buttons (12 elements + bar),
// a ranking list of 40 rows (background, head, name, score = 160), masked
// viewport, and a bottom row of 12 buttons with labels (24). About 200
// graphics in all.
int BuildScreen() {
  // Counts only images and texts, not the canvas, viewport, content or bottom bar: 1 + 6 * 2 + 40
  // * 4 + 12 * 2 = 197.
  int count = 0;
  auto* canvasRt = RectTransform::Of(RectTransform::CreateObject("Canvas"));
  canvasRt->gameObject()->AddComponent<Canvas>();
  auto* bar = Rect(canvasRt, "TopBar", {0, 1}, {1, 1}, {0, -60}, {0, 120});
  bar->gameObject()->AddComponent<Image>()->sprite = Sprite::RoundedRect(16);
  ++count;
  auto addButton = [&](Transform* parent, const std::string& name, Vector2 pos) {
    // Anchored to the middle of the parent's left edge, so pos.x is measured from that edge.
    // Callers step by 88 for a width of 80, which leaves gaps of 8.
    auto* b = Rect(parent, name, {0, 0.5f}, {0, 0.5f}, pos, {80, 60});
    auto* img = b->gameObject()->AddComponent<Image>();
    img->sprite = Sprite::RoundedRect(16);
    img->type = Image::Type::Sliced;
    b->gameObject()->AddComponent<Button>();
    // Anchors at opposite corners with a zero size delta make the label cover the whole button.
    auto* label = Rect(b, "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* t = label->gameObject()->AddComponent<Text>();
    t->SetText(name);
    t->fontSize = 18;
    t->alignment = Text::Anchor::MiddleCenter;
    // The label covers its button, so it is taken out of raycasts and the button's image receives
    // the pointer.
    t->SetRaycastTarget(false);
    count += 2;
  };
  for (int i = 0; i < 6; ++i) addButton(bar, "Top" + std::to_string(i), {50.0f + i * 88, 0});
  // Stretched over the canvas; the negative size delta makes it 40 narrower and 320 shorter than
  // its parent.
  auto* view = Rect(canvasRt, "Viewport", {0, 0}, {1, 1}, {0, 0}, {-40, -320});
  view->gameObject()->AddComponent<RectMask2D>();
  auto* content = Rect(view, "Content", {0, 1}, {1, 1}, {0, 0}, {0, 0});
  // With the pivot on the top edge, a change of height extends the list downwards and leaves its
  // first row in place.
  content->SetPivot({0.5f, 1});
  content->gameObject()->AddComponent<VerticalLayoutGroup>()->spacing = 6;
  content->gameObject()->AddComponent<ContentSizeFitter>();
  auto* sr = view->gameObject()->AddComponent<ScrollRect>();
  sr->content = Ref<RectTransform>(content);
  for (int i = 0; i < 40; ++i) {
    // All rows are created at the same position; the layout group on the content spaces them out.
    // Forty rows of 70 with gaps of 6 need 40 * 70 + 39 * 6 = 3034 units of height.
    auto* row = Rect(content, "Row" + std::to_string(i), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 70});
    auto* bg = row->gameObject()->AddComponent<Image>();
    bg->sprite = Sprite::RoundedRect(12);
    bg->type = Image::Type::Sliced;
    auto* head = Rect(row, "Head", {0, 0.5f}, {0, 0.5f}, {40, 0}, {56, 56});
    head->gameObject()->AddComponent<Image>()->sprite = Sprite::Circle();
    auto* name = Rect(row, "Name", {0, 0}, {1, 1}, {60, 0}, {-200, 0});
    auto* nt = name->gameObject()->AddComponent<Text>();
    nt->SetText("Player " + std::to_string(i + 1));
    nt->fontSize = 22;
    nt->alignment = Text::Anchor::MiddleLeft;
    auto* score = Rect(row, "Score", {1, 0}, {1, 1}, {-50, 0}, {90, 0});
    auto* st = score->gameObject()->AddComponent<Text>();
    // Scores run from 400 down to 127, so each row draws three digits.
    st->SetText(std::to_string(400 - i * 7));
    st->fontSize = 22;
    st->alignment = Text::Anchor::MiddleRight;
    st->outline = true;
    count += 4;
  }
  auto* bottom = Rect(canvasRt, "BottomBar", {0, 0}, {1, 0}, {0, 90}, {0, 160});
  // Two lines of six: i = 7 lands in column 1 of the second line, at (138, -40).
  for (int i = 0; i < 12; ++i)
    addButton(bottom, "B" + std::to_string(i), {50.0f + (i % 6) * 88, i < 6 ? 40.0f : -40.0f});
  return count;
}

// Shared body of both UI benchmarks. The scene must be active before BuildScreen creates objects
// in it, and the draw switch is set before the warm-up so those frames take the same path as the
// timed ones.
void Run(benchmark::State& state, bool draw) {
  Debug::SetEcho(false);
  Engine& e = Engine::Get();
  e.Reset();
  e.ActivateScene(std::make_shared<Scene>());
  int elements = BuildScreen();
  UiSystem::drawEnabled = draw;
  auto& es = EventSystem::Get();
  // Warm the glyph caches and the layout.
  for (int i = 0; i < 3; ++i) {
    e.Frame(1.0 / 60.0);
    // Emptied after each frame, or quads would pile up and the count read below would cover
    // several frames.
    DrawList2D::Get().Clear();
  }
  std::vector<double> us;
  int frame = 0;
  size_t quads = 0;
  for (auto _ : state) {
    // The pointer sweeps across the screen, with a press every 30 frames.
    float x = static_cast<float>((frame * 7) % 540), y = static_cast<float>((frame * 13) % 960);
    // A press in frame 30 at (210, 390) is released in frame 31 at (217, 403), so the pointer
    // moves between the two.
    bool press = frame % 30 == 0, release = frame % 30 == 1;
    es.FeedPointer({{x, y}, press, release, press});
    // Feeding the pointer and clearing the list fall outside this sample, though the benchmark's
    // own reported time includes them.
    auto t0 = std::chrono::steady_clock::now();
    e.Frame(1.0 / 60.0);
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    quads = DrawList2D::Get().quads.size();
    DrawList2D::Get().Clear();  // the renderer's job
    ++frame;
  }
  std::sort(us.begin(), us.end());
  state.counters["elements"] = elements;
  state.counters["quads"] = static_cast<double>(quads);
  state.counters["p50_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[us.size() * 99 / 100];
  // The switch is global and outlives this run, so it is turned back on for whatever runs next.
  UiSystem::drawEnabled = true;
  e.Reset();
}

void BM_UiFrame200Elements(benchmark::State& state) { Run(state, true); }
// Same screen and pointer path with drawing off; the difference from the benchmark above is the
// cost of draw submission.
void BM_UiFrame200ElementsHeadless(benchmark::State& state) { Run(state, false); }

BENCHMARK(BM_UiFrame200Elements)->MinTime(1.0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiFrame200ElementsHeadless)->MinTime(1.0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
