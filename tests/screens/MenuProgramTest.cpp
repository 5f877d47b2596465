// The real program from a fresh preference file, driven by input scripts:
// the menu's play button loads the level's match scene, and the shop sells
// an item for enough gold and refuses one without.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/prefs/PlayerPrefs.h"

namespace {

namespace fs = std::filesystem;

class MenuProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/arena-menu-XXXXXX";
    dir_ = mkdtemp(tmpl);
    // The shipped assets, with a stand-in for each match scene not shipped
    // yet: an empty scene under its name, enough to see which one loads.
    fs::path src = fs::path(ARENA_BINARY_DIR) / "assets";
    if (const char* a = std::getenv("ARENA_ASSETS")) src = a;
    assets_ = dir_ + "/assets";
    fs::create_directories(assets_ + "/scenes");
    for (auto& e : fs::directory_iterator(src))
      if (e.path().filename() != "scenes") fs::create_directory_symlink(e.path(), assets_ + "/" + e.path().filename().string());
    for (auto& e : fs::directory_iterator(src / "scenes")) fs::create_symlink(e.path(), assets_ + "/scenes/" + e.path().filename().string());
    for (const char* g : {"Game1", "Game2", "Game3", "Game4"})
      if (!fs::exists(assets_ + "/scenes/" + g + ".json"))
        std::ofstream(assets_ + "/scenes/" + g + ".json") << "{\"name\": \"" << g << "\", \"objects\": []}\n";
    prefs_ = dir_ + "/prefs.sqlite";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Values in the store before the run (the store is created fresh here).
  void Seed(const std::vector<std::pair<std::string, int>>& values) {
    Arena::PlayerPrefs::Open(prefs_);
    for (auto& [k, v] : values) Arena::PlayerPrefs::SetInt(k, v);
    Arena::PlayerPrefs::Close();
  }
  int Stored(const std::string& key, int fallback = -1) {
    Arena::PlayerPrefs::Open(prefs_);
    int v = Arena::PlayerPrefs::GetInt(key, fallback);
    Arena::PlayerPrefs::Close();
    return v;
  }
  // Runs the program headless on the script; returns its exit code.
  int Run(const std::string& script, double seconds) {
    std::ofstream(dir_ + "/script.txt") << script;
    std::string cmd = "ARENA_ASSETS=" + assets_ + " XDG_DATA_HOME=" + dir_ + "/data " + std::string(ARENA_BINARY_DIR) +
                      "/arena --headless --seconds " + std::to_string(seconds) + " --prefs " + prefs_ + " --script " +
                      dir_ + "/script.txt --trace " + dir_ + "/trace.jsonl > " + dir_ + "/out.txt 2>&1";
    return std::system(cmd.c_str());
  }
  std::vector<nlohmann::json> Trace(const std::string& kind) {
    std::vector<nlohmann::json> out;
    std::ifstream in(dir_ + "/trace.jsonl");
    for (std::string line; std::getline(in, line);) {
      if (line.empty()) continue;
      auto j = nlohmann::json::parse(line);
      if (j.value("kind", "") == kind) out.push_back(j);
    }
    return out;
  }
  std::string Output() {
    std::ifstream in(dir_ + "/out.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> Scenes() {
    std::vector<std::string> out;
    for (auto& j : Trace("scene")) out.push_back(j.value("name", ""));
    return out;
  }
  int Logged(const std::string& text) {
    int n = 0;
    for (auto& j : Trace("log")) n += j.value("text", "") == text ? 1 : 0;
    return n;
  }

  std::string dir_, assets_, prefs_;
};

const char* kPlay = "Menu/MainMenu/Pages/MainPage/PlayButton";

TEST_F(MenuProgram, PlayLoadsTheSceneOfTheCurrentLevelRow) {
  ASSERT_EQ(Run(std::string("at 0.5 click ") + kPlay + "\n", 1.5), 0) << Output();
  EXPECT_EQ(Scenes(), (std::vector<std::string>{"Main", "Game1"})) << Output();
  // A player at level 1 gets the table's second row.
  fs::remove(prefs_);
  Seed({{"level", 1}, {"IsFirstGame", 1}});
  ASSERT_EQ(Run(std::string("at 0.5 click ") + kPlay + "\n", 1.5), 0) << Output();
  EXPECT_EQ(Scenes(), (std::vector<std::string>{"Main", "Game2"})) << Output();
}

TEST_F(MenuProgram, ShopSellsForEnoughGoldAndRefusesWithout) {
  Seed({{"goldCount", 40}});
  const std::string list = "Menu/MainMenu/Pages/ShopPage/ListA/Content/";
  ASSERT_EQ(Run("at 0.3 click Menu/MainMenu/Pages/MainPage/ShopButton\n"
                "at 0.8 click " + list + "CommodityA 1/Price\n"
                "at 1.4 click " + list + "CommodityA 2/Price\n",
                2.0),
            0)
      << Output();
  EXPECT_EQ(Stored("goldCount"), 0);
  EXPECT_EQ(Stored("CommodityA 0"), 1) << "the first-run grant";
  EXPECT_EQ(Stored("CommodityA 1"), 1);
  EXPECT_EQ(Stored("usedIndex"), 1);
  EXPECT_EQ(Stored("CommodityA 2"), -1) << "nothing bought without the gold";
  EXPECT_EQ(Logged("是否可以购买武器，购买并使用武器。"), 2);
  EXPECT_EQ(Logged("请拖入提示窗口hintObj。"), 0) << "the hint is shown instead";
}

}  // namespace
