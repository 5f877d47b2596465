// Files shipped with the game or edited by a user that once crashed it or
// left it unplayable: each is now a clear error naming the file and the
// place, and the program exits 1. Each case runs the arena program on a
// copy of the assets folder (links to the real files, with the one file of
// the case replaced).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Feeds the arena program one bad file or argument at a time and checks that it exits with code 1
// and says the expected words on stderr. The fixture builds a temporary assets folder of links. A
// case turns one of those folders into a real one, replaces a file in it and returns any extra
// arguments. The program is then run through the shell, and its exit code and stderr come back for
// checking. The table test rebuilds the folder before each case, so no damage carries over; a last
// test runs the unchanged links.
std::string Repeat(const std::string& s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

class HostileFiles : public ::testing::Test {
 public:  // the cases below set up through these
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/arena-hostile-XXXXXX";
    dir_ = mkdtemp(tmpl);
    assets_ = dir_ + "/assets";
    fs::create_directories(assets_);
    // The build's assets folder: the shipped files and the ones the build drew.
    const fs::path real = fs::path(ARENA_BINARY_DIR) / "assets";
    // Links hold absolute, resolved paths, so they work from the temporary folder and Own can read
    // a usable target back from them. A subfolder is a single link at this point.
    for (auto& e : fs::directory_iterator(real)) fs::create_symlink(fs::canonical(e.path()), assets_ + "/" + e.path().filename().string());
  }
  // remove_all deletes the links themselves and does not follow them, so the real assets stay.
  void TearDown() override { fs::remove_all(dir_); }

  // Makes assets/<folder> a real folder of links, so one file in it can be replaced.
  std::string Own(const std::string& folder) {
    const fs::path link = assets_ + "/" + folder;
    // The target has to be read before the link is removed. Removing the link leaves the real
    // folder alone. A second call for the same folder in one case would throw here, since it is no
    // longer a link.
    const fs::path target = fs::read_symlink(link);
    fs::remove(link);
    fs::create_directories(link);
    for (auto& e : fs::directory_iterator(target)) fs::create_symlink(e.path(), link / e.path().filename());
    return link.string();
  }
  void Write(const std::string& path, const std::string& text) {
    // Without this, the stream would open through the link and overwrite the real asset. A path
    // that does not exist yet is fine, as remove then just returns false.
    fs::remove(path);
    std::ofstream(path, std::ios::binary) << text;
  }
  // Runs arena with args; returns the exit code, stderr in err.
  int Run(const std::string& args, std::string& err) {
    // Stderr, prefs and saved data all go beside the assets folder, inside dir_, so a run leaves
    // the player's own data alone and TearDown clears it. The shell splits args into words, so a
    // path in it must hold no spaces.
    const std::string errPath = dir_ + "/stderr.txt";
    const std::string cmd = "ARENA_ASSETS=" + assets_ + " ARENA_DATA_DIR=" + dir_ + " XDG_DATA_HOME=" + dir_ + " " +
                            std::string(ARENA_BINARY_DIR) + "/arena --headless --frames 30 --prefs " + dir_ +
                            "/prefs.sqlite " + args + " > /dev/null 2> " + errPath;
    int rc = std::system(cmd.c_str());
    std::ifstream in(errPath);
    std::stringstream ss;
    ss << in.rdbuf();
    err = ss.str();
    // A death by signal gives 128 plus its number, such as 139 for signal 11, so a crash can't
    // pass for the expected exit code 1.
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : 128 + WTERMSIG(rc);
  }
  std::string dir_, assets_;
};

const char* kLevelHeader = "gameName,childLevel,ballCount,targetScore\n";

TEST_F(HostileFiles, EachCaseIsAClearErrorNamingTheFileAndPlaceAndExits1) {
  struct Case {
    const char* name;
    std::function<std::string(HostileFiles&)> setUp;  // returns extra arguments
    // Each piece must appear somewhere in stderr; their order is not checked.
    std::vector<std::string> mustSay;
  };
  const std::vector<Case> cases = {
      {"target score 2147483647",
       [](HostileFiles& t) {
         t.Write(t.Own("resources") + "/LevelConfig.csv", std::string(kLevelHeader) + "Game1,1,3,2\nGame1,1,3,2147483647\n");
         return std::string();
       },
       {"LevelConfig.csv:3", "\"2147483647\"", "within 1 to 99"}},
      {"a path as a level scene",
       [](HostileFiles& t) {
         t.Write(t.Own("resources") + "/LevelConfig.csv", std::string(kLevelHeader) + "../../../etc/passwd,1,3,2\n");
         return std::string();
       },
       {"LevelConfig.csv:2", "not a scene of the build list"}},
      {"an empty level table",
       [](HostileFiles& t) {
         t.Write(t.Own("resources") + "/LevelConfig.csv", kLevelHeader);
         return std::string();
       },
       {"LevelConfig has no rows", "LevelConfig.csv"}},
      {"a damaged name table",
       [](HostileFiles& t) {
         t.Write(t.Own("resources") + "/NameConfig.csv", "name\nAda\n\"Bo\n");
         return std::string();
       },
       {"NameConfig line 3", "NameConfig.csv", "quoted value is not closed"}},
      {"a scene nested 50,000 deep",
       [](HostileFiles& t) {
         // Each bracket is one level and one column, so the 129th is the first past the limit of
         // 128.
         t.Write(t.Own("scenes") + "/Sandbox.json", Repeat("[", 50000) + Repeat("]", 50000));
         return std::string("--scene Sandbox");
       },
       {"Sandbox.json", "line 1, column 129: nested deeper than 128 levels"}},
      {"children nested 20,000 deep",
       [](HostileFiles& t) {
         t.Write(t.Own("scenes") + "/Sandbox.json", "{\"name\":\"Sandbox\",\"objects\":[" +
                                                       Repeat("{\"name\":\"a\",\"children\":[", 20000) +
                                                       Repeat("]}", 20000) + "]}");
         return std::string("--scene Sandbox");
       },
       {"Sandbox.json", "nested deeper than 128 levels"}},
      {"children 60 deep within the bracket limit",
       [](HostileFiles& t) {
         // Each child opens a brace and a bracket: 60 * 2 plus the outer 2 is 122, under 128, so
         // the limit of 48 on children is what stops it.
         t.Write(t.Own("scenes") + "/Sandbox.json", "{\"name\":\"Sandbox\",\"objects\":[" +
                                                       Repeat("{\"name\":\"a\",\"children\":[", 60) +
                                                       Repeat("]}", 60) + "]}");
         return std::string("--scene Sandbox");
       },
       {"Sandbox.json", "children nested deeper than 48 levels", "object 'a/a/a"}},
      {"a template nested 50,000 deep",
       [](HostileFiles& t) {
         // The 24 characters before the brackets already open one level. Brackets 1 to 127 reach
         // level 128 at column 151, and the next, at column 152, is too deep.
         t.Write(t.Own("prefabs") + "/Ball.json", "{\"name\":\"Ball\",\"object\":" + Repeat("[", 50000) + "}");
         return std::string("--scene Game1");
       },
       {"Ball.json: line 1, column 152: nested deeper than 128 levels", "no prefab 'Ball'"}},
      {"a folder as the scene file",
       [](HostileFiles& t) {
         const std::string p = t.Own("scenes") + "/Sandbox.json";
         fs::remove(p);
         fs::create_directory(p);
         return std::string("--scene Sandbox");
       },
       {"Sandbox.json: cannot read the scene file (it is a folder, not a file)"}},
      {"a folder as --settings",
       [](HostileFiles& t) { return "--settings " + t.dir_; },
       {"cannot read the file (it is a folder, not a file)"}},
      {"a folder as --script",
       [](HostileFiles& t) { return "--script " + t.dir_; },
       {"cannot read the input script (it is a folder, not a file)"}},
      {"a dotted header of 60,000 parts (120 KB)",
       [](HostileFiles& t) {
         t.Write(t.dir_ + "/deep.toml", "[" + Repeat("a.", 59999) + "a]\nx = 1\n");
         return "--settings " + t.dir_ + "/deep.toml";
       },
       {"deep.toml:1:1: the file is larger than 64 KB"}},
      {"a dotted header of 5,000 parts (10 KB)",
       [](HostileFiles& t) {
         // Part n starts at column 2n, so the eighth is at 16 and the dot that leads to a ninth is
         // at 17. At about 10 KB the file stays under the size limit.
         t.Write(t.dir_ + "/deep.toml", "# settings\n[" + Repeat("a.", 4999) + "a]\nx = 1\n");
         return "--settings " + t.dir_ + "/deep.toml";
       },
       {"deep.toml:2:17: a key or table name has more than 8 dotted parts"}},
      {"inline tables nested 2,000 deep",
       [](HostileFiles& t) {
         t.Write(t.dir_ + "/deep.toml", "x = " + Repeat("{a = ", 2000) + "1" + Repeat("}", 2000) + "\n");
         return "--settings " + t.dir_ + "/deep.toml";
       },
       {"deep.toml:1:", "nested deeper than 8 levels"}},
      {"a settings file of 1 MB",
       [](HostileFiles& t) {
         // One long comment is valid content, so size is the only thing wrong here.
         t.Write(t.dir_ + "/big.toml", "# " + std::string(1 << 20, 'x') + "\n");
         return "--settings " + t.dir_ + "/big.toml";
       },
       {"big.toml:1:1: the file is larger than 64 KB"}},
  };
  for (const Case& c : cases) {
    // The test framework has already called SetUp once, so that folder is dropped first. The last
    // SetUp is paired with the framework's own TearDown.
    TearDown();
    SetUp();
    // Must follow SetUp, because the case writes into the new folder and may put its path in the
    // arguments.
    const std::string args = c.setUp(*this);
    std::string err;
    EXPECT_EQ(Run(args, err), 1) << c.name << "\n" << err.substr(0, 2000);
    for (const std::string& s : c.mustSay) {
      if (s.empty()) continue;
      EXPECT_NE(err.find(s), std::string::npos) << c.name << ": no \"" << s << "\" in\n" << err.substr(0, 2000);
    }
  }
}

// The shipped files still play.
TEST_F(HostileFiles, TheShippedAssetsRunCleanly) {
  std::string err;
  // With nothing replaced, exit 0 shows that the linked folder itself is not what makes the cases
  // above fail.
  EXPECT_EQ(Run("", err), 0) << err;
}

}  // namespace
