#pragma once
// A one-line text entry: press to type, Enter or a press elsewhere ends it.

#include <string>

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"
#include "platform/ui/UiSystem.h"

namespace Arena {

class Text;

class InputField : public Selectable, public ISelectHandler, public IUiLateDraw {
 public:
  enum class ContentType { Standard = 0, IntegerNumber = 2, DecimalNumber = 3 };

  /// The label that shows the text (usually a child).
  Ref<Text> textComponent;
  /// Shown while the text is empty (usually a grey child label).
  Ref<Graphic> placeholder;
  ContentType contentType = ContentType::Standard;
  /// Most characters (UTF-8 code points); 0 for no limit.
  int characterLimit = 0;
  float caretBlinkRate = 0.85f;
  float caretWidth = 2.0f;
  Color caretColor{0.2f, 0.2f, 0.25f, 1.0f};
  /// Every change of the text while typing (and from SetText).
  UiEvent<const std::string&> onValueChanged;
  /// Typing ended (Enter, Escape or a press elsewhere).
  UiEvent<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  /// Sets the text (filtered by contentType and characterLimit); onValueChanged when it changed.
  void SetText(const std::string& t);
  void SetTextWithoutNotify(const std::string& t);
  bool isFocused() const { return focused_; }
  /// Starts / ends typing from code.
  void ActivateInputField();
  void DeactivateInputField();

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  uint32_t pointerEvents() const override { return Selectable::pointerEvents() | kPointerClick; }
  void OnPointerClick(PointerEventData&) override { ActivateInputField(); }
  void OnSelect() override {}
  void OnDeselect() override;
  void PopulateLate(const UiDrawContext& ctx) override;

  /// What contentType and characterLimit leave of t.
  std::string Filter(const std::string& t) const;

  void Reflect(Fields& f) override;

 private:
  void Apply(const std::string& t, bool notify);
  void Show();
  std::string text_;
  bool focused_ = false;
  float focusTime_ = 0.0f;
};

}  // namespace Arena
