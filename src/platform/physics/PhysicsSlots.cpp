/*
 * Records a transform's chain of local values while composing its pose, and maps a Bullet child
 * index back to a collider.
 */
#include "platform/physics/PhysicsSlots.h"

namespace Arena::detail {

Pose PoseWatch::Capture(const Transform* t, const Transform* stop) {
  size_ = 0;
  deep_.clear();
  for (const Transform* x = t; x && x != stop; x = ParentOf(x)) {
    Link l{x, x->localPosition(), x->localRotation(), x->localScale()};
    if (size_ < kInline) inline_[size_] = l;
    else deep_.push_back(l);
    ++size_;
  }
  // Compose from the top of the chain down; the last step is t itself.
  Pose pose;
  parent_ = pose;
  for (size_t k = size_; k-- > 0;) {
    const Link& l = at(k);
    // Before t's own link is applied, pose is still its parent's; ReadBack needs that to turn
    // world values into local ones.
    if (k == 0) parent_ = pose;
    pose.position = pose.position + pose.rotation * Vector3::Scale(pose.scale, l.p);
    pose.rotation = (pose.rotation * l.r).normalized();
    pose.scale = Vector3::Scale(pose.scale, l.s);
  }
  return pose;
}

Collider* Owner::At(int childIndex) const {
  if (single) return single;
  if (!body || body->solids.empty()) return nullptr;
  // Without a compound the body has one solid, so any index means that one.
  if (!body->compound || childIndex < 0 || childIndex >= static_cast<int>(body->solids.size())) return body->solids[0];
  return body->solids[static_cast<size_t>(childIndex)];
}

}  // namespace Arena::detail
