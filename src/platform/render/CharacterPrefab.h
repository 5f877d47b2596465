#pragma once
// A simple articulated character made of primitives, for throwers and crowd.
// The parts animation clips move, by path below the root:
//   Body              torso; stands on the root's origin (pivot at the feet)
//     Head            (with Hair, EyeL, EyeR, Nose)
//     ArmL, ArmR      pivot at the shoulder, the arm hanging below (-y)
//     LegL, LegR      pivot at the hip
// so "Body/ArmR" turned about z raises the arm sideways (ArmR positive, ArmL
// negative) and about x swings it forward (negative). About 1.75 units tall,
// facing +z.

#include <memory>
#include <string>

#include "platform/core/GameObject.h"

namespace Arena::CharacterPrefab {

struct Palette {
  Color skin = Color::Hex(0xf2c4a0);
  Color shirt = Color::Hex(0x3d8fd6);
  Color pants = Color::Hex(0x35415e);
  Color hair = Color::Hex(0x5a3b28);
  Color shoes = Color::Hex(0x2b2b33);
};

/// A character under parent (nullptr: a root of the active scene), active.
GameObject* Build(const std::string& name, Transform* parent = nullptr, const Palette& palette = {});
/// The same tree as a template that belongs to no scene (for Instantiate).
std::shared_ptr<GameObject> BuildTemplate(const std::string& name, const Palette& palette = {});

}  // namespace Arena::CharacterPrefab
