#include "platform/physics/HullFacts.h"

#include <algorithm>
#include <cmath>

#include <LinearMath/btConvexHullComputer.h>

namespace Arena::detail {

std::shared_ptr<HullFacts> HullFacts::Of(const btConvexHullShape& hull) {
  const int n = hull.getNumPoints();
  if (n < 4) return nullptr;
  const btVector3* pts = hull.getUnscaledPoints();
  btConvexHullComputer conv;
  conv.compute(&pts[0].getX(), sizeof(btVector3), n, 0, 0);
  const int vertices = conv.vertices.size(), edges = conv.edges.size() / 2, faces = conv.faces.size();
  // A closed solid: at least a tetrahedron, and Euler's count of a sphere.
  if (vertices < 4 || faces < 4 || vertices - edges + faces != 2) return nullptr;

  auto f = std::make_shared<HullFacts>();
  btVector3 sum(0, 0, 0);
  for (int i = 0; i < n; ++i) sum += pts[i];
  f->centre = sum / btScalar(n);
  for (int i = 0; i < n; ++i) f->outer = std::max(f->outer, (pts[i] - f->centre).length());

  f->inner = BT_LARGE_FLOAT;
  f->normals.reserve(static_cast<size_t>(faces));
  f->heights.reserve(static_cast<size_t>(faces));
  for (int i = 0; i < faces; ++i) {
    // Newell's normal of the face's loop of corners.
    const btConvexHullComputer::Edge* start = &conv.edges[conv.faces[i]];
    const btConvexHullComputer::Edge* e = start;
    btVector3 normal(0, 0, 0);
    btVector3 corner = conv.vertices[e->getSourceVertex()];
    int corners = 0;
    do {
      const btVector3& a = conv.vertices[e->getSourceVertex()];
      const btVector3& b = conv.vertices[e->getTargetVertex()];
      normal += btVector3((a.y() - b.y()) * (a.z() + b.z()), (a.z() - b.z()) * (a.x() + b.x()), (a.x() - b.x()) * (a.y() + b.y()));
      e = e->getNextEdgeOfFace();
      ++corners;
    } while (e != start && corners <= vertices);
    const btScalar length = normal.length();
    if (corners < 3 || corners > vertices || !(length > 0)) return nullptr;
    normal /= length;
    if (normal.dot(corner - f->centre) < 0) normal = -normal;  // outward
    // The face's plane, pushed out to the farthest point along its normal, so
    // that every point lies on its inner side whatever the rounding.
    btScalar height = -BT_LARGE_FLOAT;
    for (int j = 0; j < n; ++j) height = std::max(height, normal.dot(pts[j]));
    f->normals.push_back(normal);
    f->heights.push_back(height);
    f->inner = std::min(f->inner, height - normal.dot(f->centre));
  }
  if (!(f->inner > 0)) f->inner = 0;
  return f;
}

namespace {
bool Unscaled(const btConvexHullShape& hull) { return hull.getLocalScaling() == btVector3(1, 1, 1); }

// Squared distance from a point in the box's frame to the box of half extents k.
btScalar OutsideBox2(const btVector3& q, const btVector3& k) {
  const btVector3 d(std::max(std::fabs(q.x()) - k.x(), btScalar(0)), std::max(std::fabs(q.y()) - k.y(), btScalar(0)),
                    std::max(std::fabs(q.z()) - k.z(), btScalar(0)));
  return d.length2();
}
GapSide Decide(btScalar lo, btScalar hi, btScalar below, btScalar above) {
  return lo > above ? GapSide::Above : hi < below ? GapSide::Below : GapSide::Unsure;
}

// The distance lies in lo..hi: when that range reaches neither past
// `above` nor under `below`, no closer bound can settle it either.
bool CannotTell(btScalar lo, btScalar hi, btScalar below, btScalar above) { return hi <= above && lo >= below; }
}  // namespace

GapSide HullToBox(const btConvexHullShape& hull, const HullFacts& facts, const btTransform& hullPose,
                  const btBoxShape& box, const btTransform& boxPose, btScalar below, btScalar above) {
  if (!Unscaled(hull)) return GapSide::Unsure;
  const btVector3& k = box.getHalfExtentsWithoutMargin();
  // The hull's own frame into the box's.
  const btMatrix3x3 turn = boxPose.getBasis().transposeTimes(hullPose.getBasis());
  const btVector3 shift = boxPose.invXform(hullPose.getOrigin());
  auto decide = [&](btScalar lo, btScalar hi) { return Decide(lo, hi, below, above); };

  // The balls about the centre: the hull lies in the outer one and holds the inner one.
  const btScalar fromCentre = std::sqrt(OutsideBox2(turn * facts.centre + shift, k));
  btScalar lo = fromCentre - facts.outer;
  btScalar hi = std::max(btScalar(0), fromCentre - facts.inner);
  GapSide side = decide(lo, hi);
  if (side != GapSide::Unsure || CannotTell(lo, hi, below, above)) return side;

  // The corners: the nearest one is an upper bound, and how far all of them
  // stand off each face of the box a lower one.
  const btVector3* pts = hull.getUnscaledPoints();
  btVector3 least(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), most = -least;
  btScalar nearest2 = BT_LARGE_FLOAT;
  for (int i = 0, n = hull.getNumPoints(); i < n; ++i) {
    const btVector3 q = turn * pts[i] + shift;
    least.setMin(q);
    most.setMax(q);
    nearest2 = std::min(nearest2, OutsideBox2(q, k));
  }
  hi = std::min(hi, std::sqrt(nearest2));
  for (int a = 0; a < 3; ++a) lo = std::max({lo, least[a] - k[a], -k[a] - most[a]});
  side = decide(lo, hi);
  if (side != GapSide::Unsure || CannotTell(lo, hi, below, above)) return side;

  // How far the box stands off each face of the hull.
  for (size_t i = 0; i < facts.normals.size(); ++i) {
    const btVector3 nb = turn * facts.normals[i];
    const btScalar boxReach = k.x() * std::fabs(nb.x()) + k.y() * std::fabs(nb.y()) + k.z() * std::fabs(nb.z());
    lo = std::max(lo, -boxReach - (facts.heights[i] + nb.dot(shift)));
  }
  return decide(lo, hi);
}

GapSide HullToPoint(const btConvexHullShape& hull, const HullFacts& facts, const btTransform& hullPose,
                    const btVector3& point, btScalar below, btScalar above) {
  if (!Unscaled(hull)) return GapSide::Unsure;
  const btVector3 p = hullPose.invXform(point);
  auto decide = [&](btScalar lo, btScalar hi) { return Decide(lo, hi, below, above); };
  const btScalar fromCentre = (p - facts.centre).length();
  btScalar lo = fromCentre - facts.outer;
  btScalar hi = std::max(btScalar(0), fromCentre - facts.inner);
  GapSide side = decide(lo, hi);
  if (side != GapSide::Unsure || CannotTell(lo, hi, below, above)) return side;

  // The faces: exact when the nearest part of the hull is inside a face;
  // inside all of them, the point is inside the hull.
  btScalar beyond = -BT_LARGE_FLOAT;
  for (size_t i = 0; i < facts.normals.size(); ++i) beyond = std::max(beyond, facts.normals[i].dot(p) - facts.heights[i]);
  if (beyond <= 0) hi = 0;
  lo = std::max(lo, beyond);
  side = decide(lo, hi);
  if (side != GapSide::Unsure || CannotTell(lo, hi, below, above)) return side;

  // The corners: exact when the nearest part is a corner.
  const btVector3* pts = hull.getUnscaledPoints();
  btScalar nearest2 = BT_LARGE_FLOAT;
  for (int i = 0, n = hull.getNumPoints(); i < n; ++i) nearest2 = std::min(nearest2, (p - pts[i]).length2());
  return decide(lo, std::min(hi, std::sqrt(nearest2)));
}

}  // namespace Arena::detail
