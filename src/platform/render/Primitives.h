#pragma once
// Procedural meshes. Every generator follows the engine's conventions: y up,
// front faces clockwise (Cross(b - a, c - a) points outward), unit normals,
// uv in [0, 1]. Round shapes stand on the y axis around the origin.

#include <memory>

#include "platform/render/Mesh.h"

namespace Arena::Primitives {

/// A box of full size `size` centred on the origin; 24 vertices (hard edges).
std::shared_ptr<Mesh> Box(Vector3 size);
/// A UV sphere: `segments` around y (>= 3), `rings` from pole to pole (>= 2);
/// (rings + 1) * (segments + 1) vertices.
std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings);
/// A capsule along y of total `height` (caps included, at least 2 * radius);
/// `rings` latitude bands over both caps (even, >= 2).
std::shared_ptr<Mesh> Capsule(float radius, float height, int segments, int rings);
/// A closed cylinder along y with flat caps; 6 * (segments + 1) vertices.
std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments);
/// A closed cone along y, apex at +height/2, base at -height/2.
std::shared_ptr<Mesh> Cone(float radius, float height, int segments);
/// A ring in the xz plane around y: `radius` to the tube's centre line, tube
/// radius `tube`; (segments + 1) * (sides + 1) vertices.
std::shared_ptr<Mesh> Torus(float radius, float tube, int segments, int sides);
/// A flat grid facing +y, size.x by size.y (along x and z), `subdivisions`
/// quads per side; (subdivisions + 1)^2 vertices.
std::shared_ptr<Mesh> Plane(Vector2 size, int subdivisions);

/// Moves every vertex by offset (a mesh whose pivot is not its centre, like
/// an arm hanging from the shoulder).
void Offset(Mesh& mesh, Vector3 offset);

}  // namespace Arena::Primitives
