#pragma once
// Base of everything a UI canvas draws: a colour and whether it takes the pointer.

#include "platform/core/Behaviour.h"
#include "platform/ui/UiGeometry.h"

namespace Arena {

class RectTransform;

/// Draws inside its object's RectTransform. Disabled graphics neither draw
/// nor take the pointer.
class Graphic : public Behaviour {
 public:
  Color color = Color::white();
  /// Whether the pointer hits this graphic (and so its object and parents).
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on);

  RectTransform* rectTransform() const;
  /// Colour a button's transition multiplies in (not saved).
  void CrossFadeColor(Color tint) { tint_ = tint; }
  Color tint() const { return tint_; }
  /// color times the transition tint.
  Color drawColor() const { return color * tint_; }

  /// Adds the graphic's quads; called by the UI system in the draw phase.
  virtual void Populate(const UiDrawContext& ctx) = 0;

  void Reflect(Fields& f) override;

 protected:
  Color tint_ = Color::white();

 private:
  bool raycastTarget_ = true;
};

}  // namespace Arena
