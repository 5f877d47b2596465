#pragma once
// Rows and columns of UI children (ranking lists, card rows), and a content
// rect that grows with them.

#include "platform/core/Behaviour.h"

namespace Arena {

class RectTransform;

/// Stacks the active children top to bottom (vertical) or left to right
/// (horizontal) in the layout pass. Each child keeps its own size along the
/// stacking axis; across it the child is stretched (controlChildSize) or
/// placed by childAlignment.
class LayoutGroup : public Behaviour {
 public:
  /// left, right, top, bottom in canvas units.
  Vector4 padding;
  float spacing = 0.0f;
  /// Placement across the stacking axis and of the stack along it when it is
  /// shorter than the rect: 0 upper left ... 8 lower right (like Text's anchor).
  int childAlignment = 0;
  /// Stretch children across the stacking axis to the inner size.
  bool controlChildSize = true;

  /// Places the children inside a rect of the given size (layout pass).
  void Arrange(Vector2 size);
  /// Padding plus children plus spacing along the stacking axis.
  float PreferredLength() const;
  /// Largest child across the stacking axis plus padding.
  float PreferredBreadth() const;

  void Reflect(Fields& f) override;

 protected:
  explicit LayoutGroup(bool vertical) : vertical_(vertical) {}
  bool vertical_;
};

class VerticalLayoutGroup : public LayoutGroup {
 public:
  VerticalLayoutGroup() : LayoutGroup(true) {}
};

class HorizontalLayoutGroup : public LayoutGroup {
 public:
  HorizontalLayoutGroup() : LayoutGroup(false) {}
};

/// Sizes its own rect to the preferred size of the layout group on the same
/// object, per axis (a scroll list's content).
class ContentSizeFitter : public Behaviour {
 public:
  enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::PreferredSize;
  /// Applies the fit (layout pass).
  void Fit();
  void Reflect(Fields& f) override;
};

}  // namespace Arena
