// Without a window the renderer draws nothing, yet the frame's 2D list is
// emptied and every other part (meshes, textures, materials) still works.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include <utility>

#include "platform/render/DrawList2D.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"
#include "platform/trace/Trace.h"
#include "RenderFixture.h"

using namespace Arena;

namespace {

class Headless : public RenderTest::SceneFixture {
 protected:
  void SetUp() override {
    RenderTest::SceneFixture::SetUp();
    ASSERT_FALSE(Window::IsOpen());
    Trace::SetSink([this](const nlohmann::json& j) { lines.push_back(j); });
  }
  void TearDown() override {
    Trace::SetSink(nullptr);
    RenderTest::SceneFixture::TearDown();
  }
  std::vector<nlohmann::json> lines;
};

// What the scene loader does with a component's fields, without the loader.
struct LoadFields : Fields {
  explicit LoadFields(nlohmann::json j) : Fields(Mode::Load) { json_ = std::move(j); }
  GameObject* ResolveObject(const nlohmann::json&) override { return nullptr; }
  nlohmann::json RefToJson(const GameObject*) override { return nullptr; }
};
struct SaveFields : Fields {
  SaveFields() : Fields(Mode::Dump) {}
  GameObject* ResolveObject(const nlohmann::json&) override { return nullptr; }
  nlohmann::json RefToJson(const GameObject*) override { return nullptr; }
};

}  // namespace

TEST_F(Headless, DrawPhaseEmptiesTheQuadListAndDropsScreenshots) {
  GameObject* go = GameObject::Create("Thing");
  go->AddComponent<MeshFilter>()->spec = MeshSpec::Sphere(0.5f);
  go->AddComponent<MeshRenderer>();
  DrawList2D::Get().Add({{0, 0, 10, 10}});
  DrawList2D::Get().Add({{5, 5, 10, 10}});
  Screenshot::Request(std::string(ARENA_BINARY_DIR) + "/headless.png");
  Engine::Get().Frame(1.0 / 60);
  EXPECT_TRUE(DrawList2D::Get().quads.empty());
  // What was drawn stays readable until the next draw phase.
  ASSERT_EQ(Renderer::Get().lastQuads().size(), 2u);
  EXPECT_EQ(Renderer::Get().lastQuads()[1].rect, (Rect{5, 5, 10, 10}));
  EXPECT_FALSE(Screenshot::pending());
  bool warned = false;
  for (auto& j : lines)
    if (j.value("level", "") == "warning" && j.value("text", "").find("screenshot") != std::string::npos) warned = true;
  EXPECT_TRUE(warned);
  EXPECT_EQ(Screen::width, 540);
  EXPECT_EQ(Screen::height, 960);
}

TEST_F(Headless, ComponentsReadTheirSceneFields) {
  GameObject* go = GameObject::Create("Ring");
  auto* mf = go->AddComponent<MeshFilter>();
  auto* mr = go->AddComponent<MeshRenderer>();
  LoadFields f1(nlohmann::json::parse(R"({"mesh": {"shape": "torus", "radius": 0.6, "tube": 0.1, "segments": 20, "rings": 8}})"));
  mf->Reflect(f1);
  EXPECT_EQ(mf->sharedMesh()->vertexCount(), 21 * 9);
  LoadFields f2(nlohmann::json::parse(
      R"({"material": {"color": "#ff8000", "lit": false, "texture": "textures/x.png", "tiling": [2, 3]}, "castShadows": false})"));
  mr->Reflect(f2);
  EXPECT_NEAR(mr->material.color.g, 128.0f / 255.0f, 1e-3f);
  EXPECT_FALSE(mr->material.lit);
  EXPECT_EQ(mr->material.texturePath, "textures/x.png");
  EXPECT_EQ(mr->material.tiling, (Vector2{2, 3}));
  EXPECT_FALSE(mr->castShadows);
  EXPECT_TRUE(mr->receiveShadows);

  // And write them back in the same form.
  SaveFields out;
  mr->Reflect(out);
  EXPECT_EQ(out.json()["material"]["texture"], "textures/x.png");
  EXPECT_EQ(out.json()["castShadows"], false);
  SaveFields outMesh;
  mf->Reflect(outMesh);
  EXPECT_EQ(outMesh.json()["mesh"]["shape"], "torus");
}

TEST(Material, RejectsBadMembersAndPathsOutsideTheAssets) {
  const char* bad[] = {
      R"({"colour": [1, 0, 0]})",
      R"({"texture": "../../etc/passwd"})",
      R"({"texture": "/tmp/x.png"})",
      R"({"lit": 1})",
      R"({"tiling": [1]})",
      R"([1, 0, 0])",
  };
  for (const char* j : bad) EXPECT_THROW(Material::FromJson(nlohmann::json::parse(j)), FieldError) << j;
  Material m = Material::FromJson(nlohmann::json::parse(R"({"color": [0.2, 0.4, 0.6, 0.5], "smoothness": 3})"));
  EXPECT_TRUE(m.transparent());
  EXPECT_FLOAT_EQ(m.smoothness, 1.0f);  // clamped
  EXPECT_EQ(Material::FromJson(m.ToJson()).color, m.color);
}

TEST(Texture, SolidAndBadBytes) {
  auto t = Texture::Solid(3, 2, 10, 20, 30, 40);
  ASSERT_EQ(t->pixels.size(), 3u * 2 * 4);
  EXPECT_EQ(t->pixels[4 * 5 + 2], 30);
  EXPECT_EQ(t->pixels[4 * 5 + 3], 40);
  EXPECT_EQ(Texture::FromBytes(""), nullptr);
  EXPECT_EQ(Texture::FromBytes("not an image at all"), nullptr);
  EXPECT_EQ(Texture::FromFile(std::string(ARENA_BINARY_DIR) + "/no-such-file.png"), nullptr);
  // A missing texture in a material draws plain and is looked up once.
  Material m;
  m.texturePath = "textures/no-such-file.png";
  EXPECT_EQ(m.ResolvedTexture(), nullptr);
  EXPECT_EQ(m.ResolvedTexture(), nullptr);
}

TEST(Texture, ChangedRowsCoverEveryMarkSinceTheLastUpload) {
  Texture t(8, 100);
  auto upload = [&] { t.uploadedVersion = t.version; };  // what the renderer records
  // The rows the renderer would send, or {-1, -1} for the whole picture.
  auto rows = [&] {
    int y0 = -1, y1 = -1;
    return t.ChangedRows(y0, y1) ? std::pair{y0, y1} : std::pair{-1, -1};
  };
  using Rows = std::pair<int, int>;
  // Never uploaded: the whole picture goes, marked or not.
  t.MarkRowsChanged(10, 20);
  EXPECT_EQ(rows(), Rows(-1, -1));
  upload();
  // Marks after an upload add up; rows are clamped to the picture.
  t.MarkRowsChanged(40, 50);
  t.MarkRowsChanged(30, 35);
  t.MarkRowsChanged(90, 130);
  EXPECT_EQ(rows(), Rows(30, 100));
  // The next upload starts a new run.
  upload();
  t.MarkRowsChanged(5, 6);
  EXPECT_EQ(rows(), Rows(5, 6));
  // A plain bump after the marks: nobody knows which rows changed.
  ++t.version;
  EXPECT_EQ(rows(), Rows(-1, -1));
  // ... nor when marks follow a plain bump made since the upload: every row.
  t.MarkRowsChanged(5, 6);
  EXPECT_EQ(rows(), Rows(0, 100));
  // A copy is a picture never uploaded.
  upload();
  t.MarkRowsChanged(1, 2);
  Texture copy(t);
  int y0 = 0, y1 = 0;
  EXPECT_FALSE(copy.ChangedRows(y0, y1));
}

TEST(Texture, PngRoundTripKeepsRowsBottomToTop) {
  const int w = 4, h = 3;
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x * 60);
      p[1] = static_cast<uint8_t>(y * 100);
      p[2] = 7;
      p[3] = 255;
    }
  std::string path = std::string(ARENA_BINARY_DIR) + "/roundtrip.png";
  ASSERT_TRUE(Screenshot::WritePng(path, w, h, px));
  auto t = Texture::FromFile(path);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width, w);
  EXPECT_EQ(t->height, h);
  EXPECT_EQ(t->pixels, px);
  std::remove(path.c_str());
  EXPECT_FALSE(Screenshot::WritePng(std::string(ARENA_BINARY_DIR) + "/no-such-dir/x.png", w, h, px));
  EXPECT_FALSE(Screenshot::WritePng(path, w, h, {}));
}

// The list of enabled renderers keeps the order they were enabled in through
// any mix of disabling, enabling again, hiding objects, destroying renderers
// and objects; each step is checked against a plain list that finds and
// erases each renderer.
TEST_F(Headless, EnabledRenderersKeepTheirOrderThroughEveryChange) {
  enum Op { DisableRenderer, EnableRenderer, HideObject, ShowObject, DestroyRenderer, DestroyObject, AddRenderer };
  struct Step {
    Op op;
    int index;
  };
  const std::vector<std::vector<Step>> cases = {
      {{DisableRenderer, 0}, {EnableRenderer, 0}},
      {{DisableRenderer, 2}, {DisableRenderer, 4}, {EnableRenderer, 2}, {DisableRenderer, 2}, {EnableRenderer, 4}},
      {{HideObject, 1}, {HideObject, 3}, {ShowObject, 1}, {DisableRenderer, 0}, {ShowObject, 3}},
      {{DestroyRenderer, 2}, {DisableRenderer, 3}, {AddRenderer, 2}, {EnableRenderer, 3}},
      {{DestroyObject, 0}, {DestroyObject, 5}, {DisableRenderer, 1}, {EnableRenderer, 1}, {DestroyObject, 1}},
      {{HideObject, 4}, {DestroyObject, 4}, {DisableRenderer, 2}, {DestroyRenderer, 2}, {AddRenderer, 2}},
  };
  for (size_t n = 0; n < cases.size(); ++n) {
    std::vector<GameObject*> objects;
    std::vector<MeshRenderer*> renderers;
    std::vector<MeshRenderer*> expected;
    std::vector<bool> gone(6, false);
    for (int i = 0; i < 6; ++i) {
      GameObject* go = GameObject::Create("R" + std::to_string(i));
      go->AddComponent<MeshFilter>()->spec = MeshSpec::Sphere(0.5f);
      objects.push_back(go);
      renderers.push_back(go->AddComponent<MeshRenderer>());
      expected.push_back(renderers.back());
    }
    auto drop = [&](MeshRenderer* r) { expected.erase(std::remove(expected.begin(), expected.end(), r), expected.end()); };
    auto join = [&](MeshRenderer* r) {
      if (std::find(expected.begin(), expected.end(), r) == expected.end()) expected.push_back(r);
    };
    ASSERT_EQ(MeshRenderer::Enabled(), expected) << "case " << n;
    for (size_t k = 0; k < cases[n].size(); ++k) {
      const Step& s = cases[n][k];
      GameObject* go = objects[s.index];
      MeshRenderer* r = renderers[s.index];
      switch (s.op) {
        case DisableRenderer: r->SetEnabled(false); drop(r); break;
        case EnableRenderer: r->SetEnabled(true); if (go->activeInHierarchy()) join(r); break;
        case HideObject: go->SetActive(false); drop(r); break;
        case ShowObject: go->SetActive(true); if (r->enabled()) join(r); break;
        case DestroyRenderer: Engine::Get().DestroyImmediate(r); drop(r); renderers[s.index] = nullptr; break;
        case DestroyObject: Engine::Get().DestroyImmediate(go); drop(r); gone[s.index] = true; break;
        case AddRenderer: renderers[s.index] = go->AddComponent<MeshRenderer>(); join(renderers[s.index]); break;
      }
      ASSERT_EQ(MeshRenderer::Enabled(), expected) << "case " << n << " step " << k;
    }
    for (size_t i = 0; i < objects.size(); ++i)
      if (!gone[i]) Engine::Get().DestroyImmediate(objects[i]);
    ASSERT_TRUE(MeshRenderer::Enabled().empty()) << "case " << n;
  }
}
