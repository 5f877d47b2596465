#pragma once
// The UI layout pass, the hit list the event system raycasts against, and
// draw submission into the 2D draw list.

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/UiGeometry.h"

namespace Arena {

class Canvas;
class Graphic;

/// One graphic as the last layout pass placed it, in draw order.
struct UiHit {
  GameObject* object = nullptr;
  Graphic* graphic = nullptr;
  Affine2D toLocal;  ///< screen -> the graphic's local space
  Rect rect;         ///< local rect
  bool clipped = false;
  Rect clip;            ///< screen pixels
  bool raycast = true;  ///< raycastTarget and no canvas group blocks it
};

/// Mixed into components that draw after their children (an input field's caret).
class IUiLateDraw {
 public:
  virtual ~IUiLateDraw() = default;
  virtual void PopulateLate(const UiDrawContext& ctx) = 0;
};

class UiSystem {
 public:
  /// The one UI system; registers its draw module with the engine on first use.
  static UiSystem& Get();

  /// Whether the draw phase adds quads (off headless without screenshots;
  /// layout and hit testing run either way).
  static inline bool drawEnabled = true;
  /// Order of the draw module in the draw phase: before the renderer.
  static constexpr int kDrawOrder = -100;

  void AddCanvas(Canvas* c);
  void RemoveCanvas(Canvas* c);

  /// Layout of every enabled root canvas in sorting order; rebuilds the hit
  /// list; with draw, adds every graphic's quads to DrawList2D.
  void Run(bool draw);

  /// Graphics of the last pass in draw order (valid until the next pass).
  const std::vector<UiHit>& hits() const { return hits_; }
  /// Objects whose raycast graphics contain the screen point, topmost first.
  std::vector<GameObject*> RaycastAll(Vector2 screenPoint) const;
  /// The topmost one, or nullptr.
  GameObject* Raycast(Vector2 screenPoint) const;

  /// Screen centre of the UI object at a scene path (scripted clicks),
  /// nullopt when there is no active object with a RectTransform there.
  std::optional<Vector2> ScreenCentreOf(const std::string& path);

  /// Quads added by the last pass (0 when it did not draw).
  int lastQuadCount() const { return lastQuads_; }

  void Reset();

 private:
  UiSystem();
  struct Node;
  void Visit(GameObject* g, const Node& parent, bool isRoot, bool draw);

  struct DrawModule : Module {
    void OnDraw() override;
    void OnReset() override;
  } module_;

  std::vector<Canvas*> canvases_;
  std::vector<UiHit> hits_;
  int lastQuads_ = 0;
};

}  // namespace Arena
