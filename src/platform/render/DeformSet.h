#pragma once
// The squash-and-stretch deformers of one drawn frame. The renderer collects
// them once per frame and bends the model matrix of every mesh that sits on a
// deformer's object or below it, so the ball's squash shows without touching
// its vertices (the deformation is affine).

#include <utility>
#include <vector>

#include "platform/core/Math.h"

namespace Arena {

class Transform;

class DeformSet {
 public:
  /// Takes every SquashStretch enabled on an active object whose deformation
  /// is not the identity, as a world-space matrix (valid for this frame).
  void Collect();
  /// No deformer bends anything this frame.
  bool empty() const { return items_.empty(); }
  /// t's local-to-world matrix bent by each collected deformer on t's object
  /// or an ancestor of it (nested deformers compose, the outer one last).
  Matrix4x4 Model(const Transform* t) const;
  /// The same, given t's local-to-world matrix.
  Matrix4x4 Model(const Transform* t, const Matrix4x4& world) const;

 private:
  std::vector<std::pair<const Transform*, Matrix4x4>> items_;
};

}  // namespace Arena
