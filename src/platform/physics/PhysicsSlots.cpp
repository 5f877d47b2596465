#include "platform/physics/PhysicsSlots.h"

namespace Arena::detail {

bool PoseWatch::Changed(const Transform* t, const Transform* stop) const {
  size_t i = 0;
  for (const Transform* x = t; x && x != stop; x = x->parent(), ++i) {
    if (i >= chain_.size()) return true;
    const Link& l = chain_[i];
    if (l.t != x || !(l.p == x->localPosition) || !(l.r == x->localRotation) || !(l.s == x->localScale)) return true;
  }
  return i != chain_.size();
}

Pose PoseWatch::Capture(const Transform* t, const Transform* stop) {
  chain_.clear();
  for (const Transform* x = t; x && x != stop; x = x->parent())
    chain_.push_back({x, x->localPosition, x->localRotation, x->localScale});
  // Compose from the top of the chain down; the last step is t itself.
  Pose pose;
  parent_ = pose;
  for (size_t k = chain_.size(); k-- > 0;) {
    const Link& l = chain_[k];
    if (k == 0) parent_ = pose;
    pose.position = pose.position + pose.rotation * Vector3::Scale(pose.scale, l.p);
    pose.rotation = (pose.rotation * l.r).normalized();
    pose.scale = Vector3::Scale(pose.scale, l.s);
  }
  return pose;
}

void PoseWatch::UpdateSelf(const Transform* t) {
  if (chain_.empty() || chain_[0].t != t) return;
  chain_[0].p = t->localPosition;
  chain_[0].r = t->localRotation;
}

Collider* Owner::At(int childIndex) const {
  if (single) return single;
  if (!body || body->solids.empty()) return nullptr;
  if (!body->compound || childIndex < 0 || childIndex >= static_cast<int>(body->solids.size())) return body->solids[0];
  return body->solids[static_cast<size_t>(childIndex)];
}

}  // namespace Arena::detail
