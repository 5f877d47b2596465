#pragma once
// Squash and stretch of a mesh along one axis, keeping its volume.
//
// A signed strength s scales the mesh by (1 + s) along the axis and by
// 1 / sqrt(1 + s) across it, about a pivot: s = 0.5 stretches to 1.5 times
// the height and thins it, s = -0.5 squashes to half the height and widens it,
// s = 0 leaves it alone. The product of the three scales is 1, so the volume
// stays the same. The deformation is affine, so a renderer may either bend the
// vertices on the CPU (Deform) or multiply its model matrix by LocalMatrix().

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace Arena {

namespace SquashStretchMath {
/// The smallest scale along the axis: strengths at or below -1 would flatten
/// or turn the mesh inside out, so they clamp here.
inline constexpr float kMinAxisScale = 0.05f;
/// The 4x4 of the deformation (mesh space): along axis (any length, not zero)
/// by 1 + strength, across by 1 / sqrt(1 + strength), about pivot.
Matrix4x4 Matrix(Vector3 axis, float strength, Vector3 pivot = Vector3::zero());
/// Bends positions (mesh space) into out (resized to match); in and out may be the same vector.
void Deform(const std::vector<Vector3>& in, std::vector<Vector3>& out, Vector3 axis, float strength,
            Vector3 pivot = Vector3::zero());
/// Turns normals to match Deform (inverse transpose), normalised; in and out may be the same.
void DeformNormals(const std::vector<Vector3>& in, std::vector<Vector3>& out, Vector3 axis, float strength);
}  // namespace SquashStretchMath

/// The deformer component: the ball's driver writes `strength`; the renderer
/// multiplies LocalMatrix() into the model matrix of every mesh on its object
/// and below it. While disabled it leaves the mesh alone.
class SquashStretch : public Behaviour {
 public:
  ~SquashStretch() override;
  /// Signed strength: positive stretches along the axis, negative squashes.
  float strength = 0.0f;
  /// Axis in the object's local space (up by default).
  Vector3 axis = Vector3::up();
  /// Centre of the deformation in the object's local space.
  Vector3 pivot = Vector3::zero();

  void Reflect(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// Deformers enabled on active objects, in the order they were enabled
  /// (what the renderer looks through each frame).
  static const std::vector<SquashStretch*>& Enabled();

  /// The deformation as a matrix in the object's local space (identity when disabled).
  Matrix4x4 LocalMatrix() const;
  /// Bends mesh positions with the current settings (copies them when disabled).
  void Deform(const std::vector<Vector3>& in, std::vector<Vector3>& out) const;
  /// Turns mesh normals with the current settings.
  void DeformNormals(const std::vector<Vector3>& in, std::vector<Vector3>& out) const;
};

}  // namespace Arena
