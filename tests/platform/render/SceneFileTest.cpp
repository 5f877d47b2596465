// The room and the character exist twice: built in code (the fixture) and as
// files (assets/scenes/RenderTest.json, assets/prefabs/Character.json). The
// files must load and stay the same as the code.

#include <gtest/gtest.h>

#include <map>

#include "platform/render/CharacterPrefab.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Prefabs.h"
#include "platform/scene/SceneLoader.h"
#include "RenderFixture.h"

using namespace Arena;

namespace {

constexpr float kFileTol = 1e-3f;

// Holds values, not pointers, so what was collected from one scene can still be compared after
// another has replaced it.
struct Seen {
  Vector3 position;
  MeshSpec spec;
  Color color;
};

// Records the world position, so a wrong parent transform shows in its children too. An object
// without a mesh or renderer keeps the default spec or colour. Two objects with the same path
// would leave one entry, the later.
void Collect(GameObject* g, std::map<std::string, Seen>& out) {
  Seen s{g->transform()->position(), {}, {}};
  if (auto* mf = g->GetComponent<MeshFilter>()) s.spec = mf->spec;
  if (auto* mr = g->GetComponent<MeshRenderer>()) s.color = mr->material.color;
  out[g->Path()] = s;
  for (auto& ch : g->children()) Collect(ch.get(), out);
}

std::map<std::string, Seen> CollectScene() {
  std::map<std::string, Seen> out;
  for (GameObject* r : Engine::Get().activeScene()->GetRootGameObjects()) Collect(r, out);
  return out;
}

// Equal sizes plus every code path found in the file also rule out extra objects in the file. A
// failed ASSERT leaves just this function; the calling test goes on.
void ExpectSame(const std::map<std::string, Seen>& code, const std::map<std::string, Seen>& file) {
  ASSERT_EQ(code.size(), file.size());
  for (auto& [path, c] : code) {
    auto it = file.find(path);
    ASSERT_NE(it, file.end()) << path << " is missing from the file";
    const Seen& f = it->second;
    EXPECT_LT(Vector3::Distance(c.position, f.position), kFileTol) << path;
    EXPECT_EQ(c.spec.shape, f.spec.shape) << path;
    EXPECT_NEAR(c.spec.radius, f.spec.radius, kFileTol) << path;
    EXPECT_NEAR(c.spec.height, f.spec.height, kFileTol) << path;
    EXPECT_LT(Vector3::Distance(c.spec.size, f.spec.size), kFileTol) << path;
    EXPECT_LT(Vector3::Distance(c.spec.center, f.spec.center), kFileTol) << path;
    // Wide enough for a colour stored in 8 bits: alpha 0.45 becomes 115 / 255 = 0.451, off by
    // 0.001. A whole step, 1 / 255 = 0.0039, fails.
    EXPECT_NEAR(c.color.r, f.color.r, 0.003f) << path;
    EXPECT_NEAR(c.color.a, f.color.a, 0.003f) << path;
  }
}

class SceneFiles : public RenderTest::SceneFixture {
  void TearDown() override {
    // Templates outlive a scene switch; dropping them makes the next test build its own.
    Prefabs::Clear();
    RenderTest::SceneFixture::TearDown();
  }
};

}  // namespace

TEST_F(SceneFiles, RenderTestSceneMatchesTheCodeBuiltRoom) {
  RenderTest::BuildRoom();
  auto code = CollectScene();
  // Replaces the room built in code, which therefore has to be collected before this line.
  Engine::Get().ActivateScene(SceneLoader::LoadFile("RenderTest"));
  auto file = CollectScene();
  ExpectSame(code, file);
  EXPECT_EQ(GameObject::Find("Main Camera")->tag, "MainCamera");
}

TEST_F(SceneFiles, CharacterPrefabHasTheAnimatedParts) {
  GameObject* t = Prefabs::Get("Character");
  ASSERT_NE(t, nullptr);
  for (const char* part : {"Body", "Body/Head", "Body/ArmL", "Body/ArmR", "Body/LegL", "Body/LegR"})
    EXPECT_NE(t->transform()->Find(part), nullptr) << part;
  // Limbs hang from their pivot(): the mesh lies below the object's origin.
  auto* arm = t->transform()->Find("Body/ArmR")->gameObject()->GetComponent<MeshFilter>();
  EXPECT_LT(arm->spec.center.y, 0.0f);

  std::map<std::string, Seen> code, file;
  // Paths start at the root's name, so this name must equal the one in the prefab file or no path
  // would match.
  auto built = CharacterPrefab::BuildTemplate("Character");
  Collect(built.get(), code);
  Collect(t, file);
  ExpectSame(code, file);
}
