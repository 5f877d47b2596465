#pragma once
// Position, rotation and scale of a GameObject relative to its parent.

#include <cstdint>
#include <vector>

#include "platform/core/BitEqual.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Arena {

/// Every GameObject has exactly one Transform, its first component. The
/// hierarchy itself is held by the GameObjects; the transform walks it.
class Transform : public Component {
 public:
  ~Transform() override;

  /// Position, rotation and scale relative to the parent. Setting a value
  /// that is bit for bit the one held is no edit (see Touch).
  const Vector3& localPosition() const { return localPosition_; }
  const Quaternion& localRotation() const { return localRotation_; }
  const Vector3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vector3& v) { Change(localPosition_, v); }
  void SetLocalRotation(const Quaternion& q) { Change(localRotation_, q); }
  void SetLocalScale(const Vector3& v) { Change(localScale_, v); }

  /// World position.
  Vector3 position() const;
  void SetPosition(Vector3 p);
  /// World rotation.
  Quaternion rotation() const;
  void SetRotation(Quaternion q);
  /// Euler degrees of rotation() / localRotation, each in [0, 360).
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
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

  // ----- the edit log (the UI layout pass keeps its nodes with it) -----
  /// Starts a new watch: no transform is watched any more, the log is empty.
  static void BeginWatch();
  /// Watches this transform, as node index of the current watch: from now
  /// until the next BeginWatch its edits are logged.
  void Watch(int index) {
    watchGen_ = s_watchGen;
    watchIndex_ = index;
  }
  /// The index given to Watch.
  int watchIndex() const { return watchIndex_; }
  /// Logs a watched transform (once until the next TakeEdits). Its own
  /// setters call it, and so does whatever else changes how the UI lays it
  /// out or hits it: a field of a RectTransform, a graphic's raycast flag,
  /// enabling or disabling one of its behaviours.
  void Touch() {
    if (watchGen_ == s_watchGen && loggedAt_ != s_take) Log();
  }
  /// The watched transforms edited since the last TakeEdits, each once; the
  /// log starts afresh.
  static std::vector<Transform*> TakeEdits();
  /// Watched and edited since the last TakeEdits.
  bool editedSinceTake() const { return watchGen_ == s_watchGen && loggedAt_ == s_take; }

 protected:
  /// Sets a field of this transform (or of a RectTransform); a value that
  /// differs from the one held is an edit (see Touch).
  template <class T>
  void Change(T& field, const T& value) {
    if (BitEqual(field, value)) return;
    field = value;
    Touch();
  }

 private:
  void Log();

  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  uint32_t watchGen_ = 0;  // the watch this transform belongs to
  uint32_t loggedAt_ = 0;  // the take it was logged in
  int watchIndex_ = -1;
  static inline uint32_t s_watchGen = 1;
  static inline uint32_t s_take = 1;
  // Never destroyed: objects still alive at exit may be destroyed after it.
  static std::vector<Transform*>& EditLog();
};

}  // namespace Arena
