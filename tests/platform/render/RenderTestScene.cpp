// The room drawn by the screenshot tests, built in code.

#include "platform/render/Camera.h"
#include "platform/render/CharacterPrefab.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "RenderFixture.h"

namespace Arena::RenderTest {

namespace {

// Position and angles are local to the parent, or world values when there is none. Texture,
// smoothness and lighting keep the material's defaults; callers change them on the returned
// object.
GameObject* Solid(const std::string& name, Vector3 pos, const MeshSpec& spec, Color color, Vector3 euler = {},
                  Transform* parent = nullptr) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetLocalPosition(pos);
  go->transform()->SetLocalEulerAngles(euler);
  go->AddComponent<MeshFilter>()->spec = spec;
  go->AddComponent<MeshRenderer>()->material.color = color;
  return go;
}

}  // namespace

// Objects go into the active scene, so one must be active first. The scene file is compared with
// this room by object path: siblings need distinct names, and a moved object must move in the file
// too.
Room BuildRoom() {
  Room room;
  room.camera = GameObject::Create("Main Camera");
  room.camera->tag = "MainCamera";
  room.camera->transform()->SetLocalPosition({0, 3.4f, -7.5f});
  room.camera->transform()->SetLocalEulerAngles({17, 0, 0});
  auto* cam = room.camera->AddComponent<Camera>();
  cam->fieldOfView = 55;
  cam->fogStart = 18;
  cam->fogEnd = 45;

  GameObject* sun = GameObject::Create("Directional Light");
  // Must point down: the shadow check divides by the downward part of this direction. At 52
  // degrees the ball's centre, 0.28 up, casts its shadow 0.28 / tan 52 = 0.22 to the side.
  sun->transform()->SetLocalEulerAngles({52, -32, 0});
  sun->AddComponent<Light>();

  room.floor = Solid("Floor", {0, 0, 4}, MeshSpec::Plane({10, 24}, 1), Color::white());
  room.floor->GetComponent<MeshRenderer>()->material.texturePath = "textures/generated/planks.png";
  room.floor->GetComponent<MeshRenderer>()->material.tiling = {3, 6};
  const Color wall = Color::Hex(0xa9dcc9), trim = Color::Hex(0xf7f1e3);
  // The floor is 10 wide, so it ends at x = -5 and 5. A wall 0.4 thick centred at 5.2 has its
  // inner face at 5.2 - 0.2 = 5, leaving no gap.
  Solid("WallL", {-5.2f, 1.1f, 4}, MeshSpec::Box({0.4f, 2.2f, 24}), wall);
  Solid("WallR", {5.2f, 1.1f, 4}, MeshSpec::Box({0.4f, 2.2f, 24}), wall);
  Solid("TrimL", {-5.2f, 2.25f, 4}, MeshSpec::Box({0.5f, 0.1f, 24}), trim);
  Solid("TrimR", {5.2f, 2.25f, 4}, MeshSpec::Box({0.5f, 0.1f, 24}), trim);
  Solid("WallBack", {0, 1.5f, 16.2f}, MeshSpec::Box({10.8f, 3.0f, 0.4f}), Color::Hex(0xf6b9a3));

  // The target: a red and white ring on a pole, facing the player.
  GameObject* target = Solid("Target", {0, 0, 11}, MeshSpec::Cylinder(0.07f, 1.6f, 16, {0, 0.8f, 0}), trim);
  // The pole's mesh is lifted by half its height, so its origin lies on the floor and the ring's
  // 2.1 counts from there. The quarter turn stands the torus upright.
  Solid("RingOuter", {0, 2.1f, 0}, MeshSpec::Torus(0.55f, 0.09f, 40, 14), Color::Hex(0xe84a4a), {90, 0, 0},
        target->transform());
  Solid("RingInner", {0, 2.1f, 0}, MeshSpec::Torus(0.3f, 0.07f, 32, 12), Color::white(), {90, 0, 0},
        target->transform());
  Solid("Bullseye", {0, 2.1f, 0}, MeshSpec::Sphere(0.12f, 20), Color::Hex(0xffc93c), {}, target->transform());

  // Obstacles and props.
  Solid("Cone", {-2.4f, 0.45f, 6.5f}, MeshSpec::Cone(0.35f, 0.9f, 28), Color::Hex(0xff9a3c));
  Solid("Crate", {2.6f, 0.45f, 7.5f}, MeshSpec::Box({0.9f, 0.9f, 0.9f}), Color::Hex(0xc98f5a), {0, 20, 0});
  // Rests on the first crate, whose top is at 0.45 + 0.45 = 0.9; this one's bottom is at 1.2 - 0.3
  // = 0.9.
  Solid("Crate2", {2.9f, 1.2f, 7.6f}, MeshSpec::Box({0.6f, 0.6f, 0.6f}), Color::Hex(0xd9a36a), {0, -10, 0});
  Solid("Pillar", {-3.3f, 0.7f, 10.5f}, MeshSpec::Capsule(0.3f, 1.4f, 24), Color::Hex(0x8f7fd6));
  // Raised by 0.02 because two surfaces in one plane would flicker through each other.
  GameObject* goal = Solid("GoalPlate", {0, 0.02f, 8.5f}, MeshSpec::Plane({2.2f, 1.4f}, 1), Color(0.3f, 0.85f, 0.5f, 0.45f));
  goal->GetComponent<MeshRenderer>()->material.lit = false;

  room.ball = Solid("Ball", {0.9f, 0.28f, -1.2f}, MeshSpec::Sphere(0.28f, 32), Color::Hex(0xffd23f));
  room.ball->GetComponent<MeshRenderer>()->material.smoothness = 0.6f;

  room.player = CharacterPrefab::Build("Player");
  room.player->transform()->SetLocalPosition({-0.6f, 0, -3.2f});
  CharacterPrefab::Palette red;
  red.shirt = Color::Hex(0xe4574e);
  red.pants = Color::Hex(0x3b3550);
  red.hair = Color::Hex(0x2b2220);
  room.rival = CharacterPrefab::Build("Rival", nullptr, red);
  room.rival->transform()->SetLocalPosition({1.4f, 0, 12.8f});
  room.rival->transform()->SetLocalEulerAngles({0, 200, 0});
  // The rival waves: its right arm turned up from the shoulder.
  room.rival->transform()->Find("Body/ArmR")->SetLocalEulerAngles({0, 0, 140});
  // A negative turn about x swings the hanging arm forward. Both poses need the prefab to keep the
  // path Body/ArmR.
  room.player->transform()->Find("Body/ArmR")->SetLocalEulerAngles({-40, 0, 0});
  return room;
}

}  // namespace Arena::RenderTest
