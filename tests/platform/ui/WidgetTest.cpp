// Scroll views, filled images, best-fit text, sliders, scroll bars, input
// fields and stacked lists.

#include <gtest/gtest.h>

#include "platform/render/DrawList2D.h"
#include "platform/ui/Font.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Mask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "UiFixture.h"

namespace Arena::Testing {
namespace {

constexpr float kWidgetTol = 0.01f;

class WidgetTest : public UiFixture {
 protected:
  // A 400x500 viewport in the middle of the screen with 2000-unit tall
  // content anchored at its top.
  ScrollRect* MakeList(float contentHeight = 2000) {
    Canvas* c = MakeCanvas();
    RectTransform* root = MakeRect(Rt(c), "Ranking", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 500});
    RectTransform* view = MakeRect(root, "Viewport", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    view->gameObject()->AddComponent<RectMask2D>();
    content_ = MakeRect(view, "Content", {0, 1}, {1, 1}, {0, 0}, {0, contentHeight}, false, {0.5f, 1});
    auto* sr = root->gameObject()->AddComponent<ScrollRect>();
    sr->content = Ref<RectTransform>(content_);
    sr->viewport = Ref<RectTransform>(view);
    Layout();
    return sr;
  }
  RectTransform* content_ = nullptr;
};

TEST_F(WidgetTest, ScrollNormalizedPositionAndContentOffsetAgree) {
  ScrollRect* sr = MakeList();
  // Top of content at the top of the view: offset 0, position 1.
  EXPECT_NEAR(sr->verticalNormalizedPosition(), 1.0f, 1e-4f);
  struct Case {
    float normalized;
    float offset;  // content anchoredPosition.y: how far the content moved up
  };
  const Case cases[] = {{1.0f, 0}, {0.0f, 1500}, {0.5f, 750}, {0.25f, 1125}, {0.99f, 15}};
  for (const auto& c : cases) {
    sr->SetVerticalNormalizedPosition(c.normalized);
    EXPECT_NEAR(content_->anchoredPosition().y, c.offset, 0.05f) << c.normalized;
    EXPECT_NEAR(sr->verticalNormalizedPosition(), c.normalized, 1e-4f) << c.normalized;
  }
  // And back from offsets.
  content_->SetAnchoredPosition({0, 300});
  EXPECT_NEAR(sr->verticalNormalizedPosition(), 0.8f, 1e-4f);
  // Content shorter than the view: it counts as at the top.
  content_->SetSizeDelta({0, 200});
  content_->SetAnchoredPosition({0, 0});
  Layout();
  EXPECT_NEAR(sr->verticalNormalizedPosition(), 0.0f, 1e-4f);
}

TEST_F(WidgetTest, ScrollbarDrivesTheListAndFollowsIt) {
  ScrollRect* sr = MakeList();
  RectTransform* barRt = MakeRect(Rt(sr), "Bar", {1, 0}, {1, 1}, {-10, 0}, {20, 0});
  RectTransform* handle = MakeRect(barRt, "Handle", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* bar = barRt->gameObject()->AddComponent<Scrollbar>();
  bar->handleRect = Ref<RectTransform>(handle);
  sr->SetEnabled(false);
  sr->verticalScrollbar = Ref<Scrollbar>(bar);
  sr->SetEnabled(true);
  Frames(1);
  EXPECT_NEAR(bar->value(), 1.0f, 1e-3f);
  EXPECT_NEAR(bar->size(), 0.25f, 1e-3f);
  // The ranking list raises the value from 0 towards the player's row.
  bar->SetValue(0.0f);
  Frames(1);
  EXPECT_NEAR(content_->anchoredPosition().y, 1500, 0.05f);
  bar->SetValue(0.6f);
  Frames(1);
  EXPECT_NEAR(sr->verticalNormalizedPosition(), 0.6f, 1e-3f);
  EXPECT_NEAR(bar->value(), 0.6f, 1e-3f);
  EXPECT_NEAR(handle->anchorMin().y, 0.6f * 0.75f, 1e-3f);
}

TEST_F(WidgetTest, DragScrollsCoastsAndSpringsBackFromTheEdge) {
  ScrollRect* sr = MakeList();
  Frames(1);
  // Drag up by 200 pixels over a few frames, then let go while moving.
  Press({270, 400});
  for (int i = 1; i <= 10; ++i) Move({270, 400 + i * 20.0f}, true);
  EXPECT_TRUE(sr->dragging());
  EXPECT_NEAR(content_->anchoredPosition().y, 200, 0.5f);  // follows the finger exactly
  Release({270, 600});
  float atRelease = content_->anchoredPosition().y;
  float v = sr->velocity.y;
  EXPECT_GT(v, 0.0f);
  Frames(30);
  EXPECT_GT(content_->anchoredPosition().y, atRelease);
  EXPECT_LT(sr->velocity.y, v);
  Frames(300);
  EXPECT_EQ(sr->velocity.y, 0.0f);
  // Pulled past the top, the content springs back to it.
  sr->StopMovement();
  content_->SetAnchoredPosition({0, -120});
  Frames(60);
  EXPECT_NEAR(content_->anchoredPosition().y, 0.0f, 0.5f);
}

TEST_F(WidgetTest, ButtonInsideListDoesNotClickWhenTheListIsDragged) {
  ScrollRect* sr = MakeList();
  RectTransform* row = MakeRect(content_, "Row", {0, 1}, {1, 1}, {0, -50}, {0, 100});
  auto* b = row->gameObject()->AddComponent<Button>();
  int clicks = 0;
  b->onClick.AddListener([&] { ++clicks; });
  Frames(1);
  Press({270, 680});
  Move({270, 720}, true);
  Release({270, 720});
  EXPECT_EQ(clicks, 0);
  Click({270, 680 + 40});  // the row moved up with the drag; tap it
  EXPECT_EQ(clicks, 1);
  (void)sr;
}

TEST_F(WidgetTest, FilledImageShowsItsAmount) {
  Image img;
  Rect r{0, 0, 200, 40};
  struct Case {
    Image::FillMethod method;
    int origin;
    float amount;
    Rect drawn;
    Rect uv;
  };
  const Case cases[] = {
      {Image::FillMethod::Horizontal, 0, 0.25f, {0, 0, 50, 40}, {0, 0, 0.25f, 1}},
      {Image::FillMethod::Horizontal, 1, 0.25f, {150, 0, 50, 40}, {0.75f, 0, 0.25f, 1}},
      {Image::FillMethod::Vertical, 0, 0.5f, {0, 0, 200, 20}, {0, 0, 1, 0.5f}},
      {Image::FillMethod::Vertical, 1, 0.5f, {0, 20, 200, 20}, {0, 0.5f, 1, 0.5f}},
      {Image::FillMethod::Horizontal, 0, 1.7f, {0, 0, 200, 40}, {0, 0, 1, 1}},  // clamped
      {Image::FillMethod::Horizontal, 0, -1.0f, {0, 0, 0, 40}, {0, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    img.fillMethod = c.method;
    img.fillOrigin = c.origin;
    img.fillAmount = c.amount;
    Rect d, uv;
    img.LinearFill(r, d, uv);
    EXPECT_EQ(d, c.drawn) << static_cast<int>(c.method) << " " << c.origin << " " << c.amount;
    EXPECT_EQ(uv, c.uv) << static_cast<int>(c.method) << " " << c.origin << " " << c.amount;
  }
  // Radial: the share of the square shown matches the amount, from the origin.
  for (float amount : {0.0f, 0.125f, 0.5f, 0.75f, 1.0f}) {
    int shown = 0, n = 100;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) shown += Image::RadialShows({(x + 0.5f) / n, (y + 0.5f) / n}, amount, 0, true);
    EXPECT_NEAR(shown / float(n * n), amount, 0.01f) << amount;
  }
  // Clockwise from the bottom, a quarter covers the lower-left quadrant.
  EXPECT_TRUE(Image::RadialShows({0.25f, 0.25f}, 0.25f, 0, true));
  EXPECT_FALSE(Image::RadialShows({0.75f, 0.25f}, 0.25f, 0, true));
  EXPECT_TRUE(Image::RadialShows({0.75f, 0.25f}, 0.25f, 0, false));
}

TEST_F(WidgetTest, DrawSubmitsQuadsInHierarchyOrderWithClipping) {
  ScrollRect* sr = MakeList();
  RectTransform* row = MakeRect(content_, "Row", {0, 1}, {1, 1}, {0, -450}, {0, 200});
  auto* back = Rt(sr)->gameObject()->GetComponent<Image>();
  back->sprite = Sprite::RoundedRect(12);
  back->type = Image::Type::Sliced;
  DrawList2D::Get().Clear();
  UiSystem::Get().Run(true);
  auto& q = DrawList2D::Get().quads;
  // 9 slices for the panel, one quad each for the viewport image and the row.
  ASSERT_EQ(q.size(), 11u);
  EXPECT_EQ(q[0].texture, back->sprite->texture);
  // The row hangs out of the bottom of the view: clipped to it.
  EXPECT_TRUE(q[10].clipped);
  EXPECT_NEAR(q[10].clip.y, 230, kWidgetTol);
  EXPECT_NEAR(q[10].clip.height, 500, kWidgetTol);
  DrawList2D::Get().Clear();
  (void)row;
}

TEST_F(WidgetTest, BestFitPicksTheLargestSizeThatFits) {
  if (!Font::Get(20, false)) GTEST_SKIP() << "DejaVu fonts not installed";
  Canvas* c = MakeCanvas();
  RectTransform* rt = MakeRect(Rt(c), "Title", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 60}, false);
  auto* text = rt->gameObject()->AddComponent<Text>();
  text->SetText("Continent unlocked: Europe");
  text->resizeTextForBestFit = true;
  text->resizeTextMinSize = 8;
  text->resizeTextMaxSize = 60;
  const Text::Layout& l = text->CurrentLayout();
  int chosen = l.fontSize;
  EXPECT_TRUE(l.fits);
  EXPECT_GT(chosen, 8);
  EXPECT_LT(chosen, 60);
  // One size up no longer fits.
  text->resizeTextForBestFit = false;
  text->fontSize = chosen + 1;
  EXPECT_FALSE(text->CurrentLayout().fits);
  text->fontSize = chosen;
  EXPECT_TRUE(text->CurrentLayout().fits);
  // Nothing fits: the smallest size is used.
  text->resizeTextForBestFit = true;
  text->SetText(std::string(400, 'W'));
  EXPECT_EQ(text->CurrentLayout().fontSize, 8);
}

TEST_F(WidgetTest, ATextUnderAScaleTweenReusesItsGlyphsUntilTheScaleHolds) {
  if (!Font::Get(20, false)) GTEST_SKIP() << "DejaVu fonts not installed";
  Canvas* c = MakeCanvas();
  RectTransform* rt = MakeRect(Rt(c), "Score", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 80}, false);
  auto* text = rt->gameObject()->AddComponent<Text>();
  text->SetText("Pop 42");
  text->fontSize = 40;
  // The glyphs a pass draws: where they are in the atlas, and how tall on screen.
  struct Drawn {
    std::vector<Rect> uvs;
    float height = 0;
  };
  auto draw = [&](float scale) {
    rt->SetLocalScale({scale, scale, 1});
    DrawList2D::Get().Clear();
    UiSystem::Get().Run(true);
    Drawn d;
    for (const Quad2D& q : DrawList2D::Get().quads) {
      d.uvs.push_back(q.uv);
      d.height = std::max(d.height, q.rect.height);
    }
    DrawList2D::Get().Clear();
    return d;
  };
  const Drawn rest = draw(1.0f);
  ASSERT_FALSE(rest.uvs.empty());
  // A pop runs through 0.80 and 0.82: both draw the glyphs of one size,
  // shrunk to the scale of the frame.
  const Drawn a = draw(0.80f), b = draw(0.82f);
  EXPECT_EQ(a.uvs, b.uvs);
  EXPECT_NE(a.uvs, rest.uvs);
  EXPECT_NEAR(b.height / a.height, 0.82f / 0.80f, 0.01f);
  // The scale holds for a frame: glyphs of the exact size, whole pixels tall.
  const Drawn held = draw(0.82f);
  EXPECT_NE(held.uvs, b.uvs);
  EXPECT_FLOAT_EQ(held.height, std::round(held.height));
  // Back at rest: the glyphs it was first drawn with.
  EXPECT_EQ(draw(1.0f).uvs, rest.uvs);
  EXPECT_EQ(draw(1.0f).uvs, rest.uvs);
}

TEST_F(WidgetTest, TextWrapsAccentedWordsAndAligns) {
  if (!Font::Get(20, false)) GTEST_SKIP() << "DejaVu fonts not installed";
  Canvas* c = MakeCanvas();
  RectTransform* rt = MakeRect(Rt(c), "Name", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 200}, false);
  auto* text = rt->gameObject()->AddComponent<Text>();
  text->fontSize = 20;
  text->SetText("Café Ñandú über\nZürich");
  const Text::Layout& l = text->CurrentLayout();
  ASSERT_GE(l.lines.size(), 3u);
  EXPECT_EQ(l.lines.back(), "Zürich");
  for (float w : l.widths) EXPECT_LE(w, 120.5f);
  text->alignment = Text::Anchor::MiddleCenter;
  DrawList2D::Get().Clear();
  UiSystem::Get().Run(true);
  auto& q = DrawList2D::Get().quads;
  // One quad per inked glyph, line after line; each line's box (found from
  // its first glyph's place in it) is centred on the rect's centre line.
  Font* font = Font::Get(20, false);
  size_t at = 0;
  for (const std::string& line : l.lines) {
    Font::Line composed = font->Compose(line);
    ASSERT_FALSE(composed.glyphs.empty()) << line;
    ASSERT_LE(at + composed.glyphs.size(), q.size());
    float left = q[at].rect.x - composed.glyphs[0].x;
    EXPECT_NEAR(left + composed.width * 0.5f, 270, 1.0f) << line;
    for (size_t k = 0; k < composed.glyphs.size(); ++k) {
      EXPECT_EQ(q[at + k].texture, composed.glyphs[k].page);
      EXPECT_NEAR(q[at + k].rect.x, left + composed.glyphs[k].x, 1e-3f) << line;
      EXPECT_NEAR(q[at + k].rect.width, composed.glyphs[k].w, 1e-3f) << line;
    }
    at += composed.glyphs.size();
  }
  EXPECT_EQ(at, q.size());
  DrawList2D::Get().Clear();
}

TEST_F(WidgetTest, SliderShowsValueAndFollowsThePointer) {
  Canvas* c = MakeCanvas();
  RectTransform* bar = MakeRect(Rt(c), "Progress", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 40});
  RectTransform* area = MakeRect(bar, "Fill Area", {0, 0}, {1, 1}, {0, 0}, {0, 0}, false);
  RectTransform* fill = MakeRect(area, "Fill", {0, 0}, {0, 1}, {0, 0}, {0, 0});
  auto* slider = bar->gameObject()->AddComponent<Slider>();
  slider->fillRect = Ref<RectTransform>(fill);
  float seen = -1;
  slider->onValueChanged.AddListener([&](float v) { seen = v; });
  slider->SetValue(0.25f);
  Layout();
  EXPECT_NEAR(fill->ScreenRect().width, 100, kWidgetTol);
  EXPECT_EQ(seen, 0.25f);
  slider->SetValue(3.0f);  // clamped
  EXPECT_EQ(slider->value(), 1.0f);
  Frames(1);
  Click({70 + 300, 480});
  EXPECT_NEAR(slider->value(), 0.75f, 1e-3f);
  slider->interactable = false;
  Click({70 + 100, 480});
  EXPECT_NEAR(slider->value(), 0.75f, 1e-3f);
}

TEST_F(WidgetTest, InputFieldTypesFiltersAndEndsEditing) {
  Canvas* c = MakeCanvas();
  RectTransform* rt = MakeRect(Rt(c), "Gravity", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 60});
  RectTransform* labelRt = MakeRect(rt, "Text", {0, 0}, {1, 1}, {0, 0}, {0, 0}, false);
  auto* label = labelRt->gameObject()->AddComponent<Text>();
  auto* field = rt->gameObject()->AddComponent<InputField>();
  field->textComponent = Ref<Text>(label);
  field->contentType = InputField::ContentType::DecimalNumber;
  std::vector<std::string> ended;
  int changes = 0;
  field->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
  field->onValueChanged.AddListener([&](const std::string&) { ++changes; });
  field->SetText("-9.81");
  EXPECT_EQ(label->text(), "-9.81");
  Frames(1);
  Click({270, 480});
  EXPECT_TRUE(field->isFocused());
  EventSystem::Get().FeedKeys({"", 5, false, false});
  Frames(1);
  EventSystem::Get().FeedKeys({"-3a0.5.2x", 0, false, false});
  Frames(1);
  EXPECT_EQ(field->text(), "-30.52");
  EventSystem::Get().FeedKeys({"", 0, true, false});
  Frames(1);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"-30.52"}));
  // A press elsewhere also ends typing.
  Click({270, 480});
  Click({10, 10});
  EXPECT_EQ(ended.size(), 2u);
  EXPECT_EQ(changes, 3);
  field->contentType = InputField::ContentType::IntegerNumber;
  field->characterLimit = 3;
  EXPECT_EQ(field->Filter("12-345"), "123");
  EXPECT_EQ(field->Filter("-1.5"), "-15");
}

TEST_F(WidgetTest, VerticalListStacksRowsAndSizesContent) {
  Canvas* c = MakeCanvas();
  RectTransform* content = MakeRect(Rt(c), "Content", {0, 1}, {1, 1}, {0, 0}, {0, 0}, false, {0.5f, 1});
  auto* group = content->gameObject()->AddComponent<VerticalLayoutGroup>();
  group->spacing = 10;
  group->padding = {5, 5, 20, 0};
  content->gameObject()->AddComponent<ContentSizeFitter>();
  std::vector<RectTransform*> rows;
  for (int i = 0; i < 4; ++i) rows.push_back(MakeRect(content, "Row" + std::to_string(i), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}));
  Layout();
  Layout();  // the content's height follows on the pass after the rows settle
  EXPECT_NEAR(content->rect().height, 20 + 4 * 50 + 3 * 10, kWidgetTol);
  for (int i = 0; i < 4; ++i) {
    Rect r = rows[i]->ScreenRect();
    EXPECT_NEAR(r.x, 5, kWidgetTol);
    EXPECT_NEAR(r.width, 530, kWidgetTol);
    EXPECT_NEAR(r.yMax(), 960 - 20 - i * 60.0f, kWidgetTol) << i;
  }
}

}  // namespace
}  // namespace Arena::Testing
