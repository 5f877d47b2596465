// Pictures by name: the read-ahead of the assets' picture files hands Load
// the same picture Load decodes itself, whether or not the thread got there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Sprite.h"
#include "support/EngineFixture.h"

namespace Arena {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Pattern(int w, int h, uint8_t salt) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x * 40 + salt);
      p[1] = static_cast<uint8_t>(y * 70);
      p[2] = salt;
      p[3] = 255;
    }
  return px;
}

class SpriteReadAhead : public Testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    oldRoot_ = Assets::Root();
    dir_ = fs::temp_directory_path() / ("arena_sprites_" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "textures" / "sub");
    Assets::SetRoot(dir_.string());
  }
  void TearDown() override {
    EngineFixture::TearDown();
    Assets::SetRoot(oldRoot_);
    fs::remove_all(dir_);
  }
  std::string oldRoot_;
  fs::path dir_;
};

TEST_F(SpriteReadAhead, LoadsTakeTheSamePicturesAndBadFilesStillFail) {
  // Several pictures (in a sub-folder too), a broken one and a file that is no picture.
  struct Case {
    std::string name;
    int w, h;
  };
  const std::vector<Case> cases{{"textures/ahead_a.png", 3, 2},
                                {"textures/sub/ahead_b.png", 5, 4},
                                {"textures/sub/ahead_c.png", 1, 7}};
  for (size_t i = 0; i < cases.size(); ++i)
    ASSERT_TRUE(Screenshot::WritePng((dir_ / cases[i].name).string(), cases[i].w, cases[i].h,
                                     Pattern(cases[i].w, cases[i].h, static_cast<uint8_t>(i * 50))));
  std::ofstream(dir_ / "textures" / "ahead_bad.png", std::ios::binary) << "not a picture";
  std::ofstream(dir_ / "textures" / "ahead_notes.txt") << "notes";

  Sprite::ReadAheadFiles();
  // Mostly the thread has decoded them all by now; a Load that comes first
  // decodes its own (or waits for the one being decoded): same pictures.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    auto s = Sprite::Load(cases[i].name);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->texture, nullptr);
    EXPECT_EQ(s->name, cases[i].name);
    EXPECT_EQ(s->texture->width, cases[i].w);
    EXPECT_EQ(s->texture->height, cases[i].h);
    // Rows as the file holds them (Texture::FromFile's order).
    auto direct = Texture::FromFile(Assets::Path(cases[i].name));
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(s->texture->pixels, direct->pixels);
    EXPECT_EQ(s->texture->name, direct->name);
    EXPECT_EQ(Sprite::Load(cases[i].name), s) << "a second Load gives the same picture";
  }
  EXPECT_EQ(Sprite::Load("textures/ahead_bad.png"), nullptr);
  // A second read-ahead leaves the loaded pictures alone.
  Sprite::ReadAheadFiles();
  EXPECT_EQ(Sprite::Load(cases[0].name)->texture->width, cases[0].w);
}

}  // namespace
}  // namespace Arena
