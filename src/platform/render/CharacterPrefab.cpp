/*
 * Builds a jointed figure out of spheres, capsules and boxes. Part makes one object with its mesh
 * and material, and Dress calls it from the body outwards, since each piece needs its parent's
 * transform. Build and BuildTemplate differ only in how the root is created. Offsets are local to
 * the parent, so moving a pivot carries everything below it.
 */
#include "platform/render/CharacterPrefab.h"

#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace Arena::CharacterPrefab {

namespace {

GameObject* Part(const std::string& name, Transform* parent, Vector3 localPos, const MeshSpec& spec, Color color,
                 float smoothness = 0.15f) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetLocalPosition(localPos);
  go->AddComponent<MeshFilter>()->spec = spec;
  auto* r = go->AddComponent<MeshRenderer>();
  r->material.color = color;
  r->material.smoothness = smoothness;
  return go;
}

void Dress(GameObject* root, const Palette& p) {
  // Body stands on the figure's origin with the torso mesh raised to chest
  // height, so a clip that leans or lifts Body moves the whole figure with it.
  GameObject* body = Part("Body", root->transform(), {}, MeshSpec::Capsule(0.26f, 0.78f, 24, {0, 1.02f, 0}), p.shirt, 0.1f);
  Transform* t = body->transform();
  GameObject* head = Part("Head", t, {0, 1.55f, 0}, MeshSpec::Sphere(0.21f, 28), p.skin, 0.2f);
  Transform* h = head->transform();
  // Hair cap sits back and up on the head; eyes look along +z.
  Part("Hair", h, {0, 0.05f, -0.025f}, MeshSpec::Sphere(0.205f, 24), p.hair, 0.3f)->transform()->SetLocalScale({1.04f, 0.9f, 1.02f});
  // The eye's centre is about 0.202 from the head's centre, just inside the 0.21 radius, so only
  // part of the small sphere shows.
  Part("EyeL", h, {-0.075f, 0.03f, 0.185f}, MeshSpec::Sphere(0.03f, 12), Color::Hex(0x1d1f26), 0.8f);
  Part("EyeR", h, {0.075f, 0.03f, 0.185f}, MeshSpec::Sphere(0.03f, 12), Color::Hex(0x1d1f26), 0.8f);
  Part("Nose", h, {0, -0.02f, 0.205f}, MeshSpec::Sphere(0.035f, 12), p.skin * 0.95f + Color(0.04f, 0, 0, 0.05f));

  // Limbs hang from their pivots.
  const float shoulderX = 0.35f, shoulderY = 1.28f, armLen = 0.56f;
  // side is -1, then 1, which mirrors x: ArmL sits at -0.35 and ArmR at 0.35. Both hands are named
  // "Hand", so only the arm in the path tells them apart.
  for (int side = -1; side <= 1; side += 2) {
    bool left = side < 0;
    GameObject* arm = Part(left ? "ArmL" : "ArmR", t, {side * shoulderX, shoulderY, 0},
                           MeshSpec::Capsule(0.085f, armLen, 16, {0, -armLen * 0.5f + 0.06f, 0}), p.shirt, 0.1f);
    Part("Hand", arm->transform(), {0, -armLen + 0.05f, 0}, MeshSpec::Sphere(0.085f, 16), p.skin, 0.2f);
  }
  const float hipX = 0.13f, hipY = 0.66f, legLen = 0.62f;
  for (int side = -1; side <= 1; side += 2) {
    bool left = side < 0;
    GameObject* leg = Part(left ? "LegL" : "LegR", t, {side * hipX, hipY, 0},
                           MeshSpec::Capsule(0.11f, legLen, 16, {0, -legLen * 0.5f + 0.02f, 0}), p.pants, 0.05f);
    // 0.57 below the hip at 0.66 puts the shoe's centre 0.09 above the figure's origin; the z
    // offset pushes the toes forward.
    Part("Shoe", leg->transform(), {0, -legLen + 0.05f, 0.05f}, MeshSpec::Box({0.2f, 0.12f, 0.3f}), p.shoes, 0.3f);
  }
}

}  // namespace

GameObject* Build(const std::string& name, Transform* parent, const Palette& palette) {
  GameObject* root = GameObject::Create(name, parent);
  Dress(root, palette);
  return root;
}

// No scene holds this root, so the caller must keep the returned pointer while the template is
// needed.
std::shared_ptr<GameObject> BuildTemplate(const std::string& name, const Palette& palette) {
  auto root = GameObject::CreateDetached(name);
  Dress(root.get(), palette);
  return root;
}

}  // namespace Arena::CharacterPrefab
