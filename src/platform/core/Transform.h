#pragma once
// Position, rotation and scale of a GameObject relative to its parent.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Arena {

/// Every GameObject has exactly one Transform, its first component. The
/// hierarchy itself is held by the GameObjects; the transform walks it.
class Transform : public Component {
 public:
  Vector3 localPosition;
  Quaternion localRotation;
  Vector3 localScale = Vector3::one();

  /// World position.
  Vector3 position() const;
  void SetPosition(Vector3 p);
  /// World rotation.
  Quaternion rotation() const;
  void SetRotation(Quaternion q);
  /// Euler degrees of rotation() / localRotation, each in [0, 360).
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  Vector3 localEulerAngles() const { return localRotation.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { localRotation = Quaternion::Euler(e); }
  /// Product of the scales up the hierarchy (ignores skew).
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }

  /// Local to world and back.
  Matrix4x4 localToWorldMatrix() const { return LocalToAncestorMatrix(nullptr); }
  /// Local to the space of an ancestor (its local space), through the local
  /// maps on the way up; world space when ancestor is nullptr or not above.
  Matrix4x4 LocalToAncestorMatrix(const Transform* ancestor) const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
  Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
  Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }

  /// Moves by delta in world space (or in the transform's own axes when self is true).
  void Translate(Vector3 delta, bool self = true);
  /// Turns by euler degrees around local axes (or world axes when self is false).
  void Rotate(Vector3 euler, bool self = true);
  void LookAt(Vector3 worldPoint, Vector3 up = Vector3::up());

  /// The parent's transform or nullptr for a root.
  Transform* parent() const;
  /// Moves this object under newParent (nullptr: a root of its scene). When
  /// worldPositionStays, the world position, rotation and scale are kept.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const;
  /// Child i in sibling order; asserts on a bad index.
  Transform* GetChild(int i) const;
  /// Descendant by "a/b/c" path of child names, nullptr when absent.
  Transform* Find(const std::string& path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int i);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  bool IsChildOf(const Transform* other) const;
  /// Root of this hierarchy.
  Transform* root() const;

};

}  // namespace Arena
