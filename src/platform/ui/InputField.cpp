/*
 * Holds one line of filtered text and edits it from the keys the EventSystem offers in each
 * Update. Typing and the setters go through Apply, which filters and stores the text, refreshes
 * the label and placeholder, and only then notifies. ActivateInputField starts a typing session;
 * submit, cancel, deselection, disabling and loss of interactability all end it through
 * DeactivateInputField. While focused, PopulateLate draws the blinking caret from the label's
 * layout.
 */
#include "platform/ui/InputField.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(InputField)

namespace {
// Reads a code point's byte count from its first byte: 0xC3 gives 2. Stray continuation bytes
// count as 1, so a loop stepping by the result moves on even through malformed text.
size_t CodepointLen(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c >> 5) == 0x6) return 2;
  if ((c >> 4) == 0xE) return 3;
  if ((c >> 3) == 0x1E) return 4;
  return 1;
}
}  // namespace

std::string InputField::Filter(const std::string& t) const {
  std::string out;
  int count = 0;
  bool dot = false;
  for (size_t i = 0; i < t.size();) {
    // A sequence cut off at the end of the string is limited to the bytes that are there.
    size_t n = std::min(CodepointLen(static_cast<unsigned char>(t[i])), t.size() - i);
    char c = t[i];
    bool ok = true;
    if (contentType == ContentType::IntegerNumber || contentType == ContentType::DecimalNumber) {
      // The minus is tested against the output, not the input, so "a-5" becomes "-5". As a
      // decimal, "1.2.3" loses its second dot and becomes "1.23".
      ok = n == 1 && ((c >= '0' && c <= '9') || (c == '-' && out.empty()) ||
                      (contentType == ContentType::DecimalNumber && c == '.' && !dot));
      if (ok && c == '.') dot = true;
    } else {
      // One line: no control characters.
      ok = !(n == 1 && static_cast<unsigned char>(c) < 0x20);
    }
    if (ok) {
      // Only accepted characters count: with a limit of 2, "a", a newline and "bc" give "ab".
      if (characterLimit > 0 && count >= characterLimit) break;
      out.append(t, i, n);
      ++count;
    }
    i += n;
  }
  return out;
}

void InputField::Apply(const std::string& t, bool notify) {
  std::string v = Filter(t);
  bool changed = v != text_;
  text_ = std::move(v);
  Show();
  // Runs last, so a listener that reads the field or its label finds the new text.
  if (changed && notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(const std::string& t) { Apply(t, true); }
void InputField::SetTextWithoutNotify(const std::string& t) { Apply(t, false); }

void InputField::Show() {
  if (Text* label = textComponent.get()) label->SetText(text_);
  if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  if (!focused_) {
    focused_ = true;
    focusTime_ = Time::time;
  }
  EventSystem::Get().SetSelectedGameObject(gameObject());
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the selection changes, because deselecting can come back here through
  // OnDeselect; the guard above then returns and onEndEdit fires once.
  focused_ = false;
  if (EventSystem::Get().currentSelectedGameObject() == gameObject()) EventSystem::Get().SetSelectedGameObject(nullptr);
  onEndEdit.Invoke(text_);
}

void InputField::OnDeselect() { DeactivateInputField(); }

void InputField::OnEnable() {
  Selectable::OnEnable();
  Show();
}

void InputField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::Update() {
  Selectable::Update();
  if (!focused_) return;
  if (!IsInteractable()) {
    DeactivateInputField();
    return;
  }
  const UiKeys& k = EventSystem::Get().keys();
  // Edits a copy, backspaces first and then typed text, so a frame's keys make at most one
  // onValueChanged.
  std::string t = text_;
  for (int i = 0; i < k.backspaces && !t.empty(); ++i) {
    // Remove one whole code point.
    size_t end = t.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(t[end]) & 0xC0) == 0x80) --end;
    // For a two-byte character such as C3 A9, end has stepped back from A9 to C3, and both bytes
    // go.
    t.erase(end);
  }
  t += k.text;
  if (t != text_) {
    Apply(t, true);
    focusTime_ = Time::time;
  }
  // Checked after the edit, so text typed in the same frame as Enter reaches onEndEdit.
  if (k.submit || k.cancel) DeactivateInputField();
}

void InputField::PopulateLate(const UiDrawContext& ctx) {
  if (!focused_ || !ctx.out) return;
  // The caret shows for the first half of each cycle: at a rate of 0.85, about 0.59 of every 1.18
  // seconds. Typing resets focusTime_, which keeps it visible; a rate of 0 or less never blinks.
  float phase = caretBlinkRate > 0 ? std::fmod((Time::time - focusTime_) * caretBlinkRate, 1.0f) : 0.0f;
  if (phase >= 0.5f) return;
  Text* label = textComponent.get();
  RectTransform* lt = label ? label->rectTransform() : nullptr;
  RectTransform* own = rectTransform();
  if (!label || !lt || !own) return;
  // The caret sits after the last character of the label's first line.
  const Text::Layout& l = label->CurrentLayout();
  Rect lr = lt->rect();
  float w = l.widths.empty() ? 0.0f : l.widths.back();
  // Alignment counts row by row from the top left, so 4 is column 1, row 1: the centre.
  int col = static_cast<int>(label->alignment) % 3;
  float x = col == 0 ? lr.x + w : (col == 1 ? lr.center().x + w * 0.5f : lr.xMax());
  float h = l.lineHeight > 0 ? l.lineHeight : label->fontSize * 1.2f;
  int row = static_cast<int>(label->alignment) / 3;
  float y = row == 0 ? lr.yMax() - h : (row == 1 ? lr.center().y - h * 0.5f : lr.y);
  // From the label's space into this object's space.
  Vector3 world = lt->TransformPoint({x, y, 0});
  Vector3 local = own->InverseTransformPoint(world);
  UiDrawContext c = ctx;
  c.AddQuad(Rect{local.x, local.y, caretWidth, h}, caretColor);
}

void InputField::Reflect(Fields& f) {
  Selectable::Reflect(f);
  f("textComponent", textComponent);
  f("placeholder", placeholder);
  f("contentType", contentType);
  f("characterLimit", characterLimit);
  f("caretBlinkRate", caretBlinkRate);
  f("caretWidth", caretWidth);
  f("caretColor", caretColor);
  std::string t = text_;
  f("text", t);
  // Filter depends on contentType and characterLimit, so they must be read before this. Loading
  // raises no event and leaves the label alone; OnEnable shows the text.
  if (f.mode() == Fields::Mode::Load) text_ = Filter(t);
  f("onValueChanged", onValueChanged);
  f("onEndEdit", onEndEdit);
}

}  // namespace Arena
