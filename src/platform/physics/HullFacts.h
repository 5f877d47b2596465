#pragma once
// Internal to the physics folder: what a convex hull shape knows about itself
// beyond its points, and sure bounds on how far a hull's core lies from a box
// or a point. Not for game code.
//
// Bullet tells two convex shapes apart by the distance of their cores (the
// shapes without their margins) less both margins, found by an iterative
// search (GJK, and EPA once the cores overlap). The bounds here are plain
// geometry, each exact for some arrangement and safe for every other one:
// a ball about the hull's centre that holds the hull and one the hull holds,
// the hull's corners, the box's faces and the hull's faces. When they settle
// which side of a distance the cores are on with room to spare, Bullet's
// search would come to the same side.

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace Arena::detail {

struct HullFacts {
  btVector3 centre;         // the mean of the hull's points (inside the hull)
  btScalar outer = 0;       // every point lies within this of the centre
  btScalar inner = 0;       // the ball of this radius about the centre lies inside the hull
  std::vector<btVector3> normals;  // one outward unit normal per face
  std::vector<btScalar> heights;   // the hull's farthest reach along each normal

  /// The facts of a hull shape's own points (unscaled), or nullptr when its
  /// hull is not a closed solid (flat or degenerate point sets).
  static std::shared_ptr<HullFacts> Of(const btConvexHullShape& hull);

  /// The facts a hull shape carries (set by the collider that made it), or nullptr.
  static const HullFacts* On(const btCollisionShape* shape) {
    return shape->getShapeType() == CONVEX_HULL_SHAPE_PROXYTYPE ? static_cast<const HullFacts*>(shape->getUserPointer())
                                                                : nullptr;
  }
};

/// Where the distance between two cores lies against two marks: surely
/// below `below`, surely above `above`, or too close to a mark to say.
enum class GapSide { Below, Above, Unsure };

/// The hull's core (posed at hullPose) against the box's core, the box
/// shrunk by its margin (posed at boxPose).
GapSide HullToBox(const btConvexHullShape& hull, const HullFacts& facts, const btTransform& hullPose,
                  const btBoxShape& box, const btTransform& boxPose, btScalar below, btScalar above);

/// The hull's core (posed at hullPose) against a point in the world (a sphere's core).
GapSide HullToPoint(const btConvexHullShape& hull, const HullFacts& facts, const btTransform& hullPose,
                    const btVector3& point, btScalar below, btScalar above);

}  // namespace Arena::detail
