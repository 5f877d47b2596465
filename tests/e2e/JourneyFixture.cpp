/*
 * Runs the real program as a child process in a temporary directory and turns what it leaves
 * behind into values a test can check. SetUp picks the paths; Seed and Settings prepare input
 * before a run. Run writes the script file and hands over to RunArgs, which launches the program
 * and then refills lines_ from the trace and tree_ from the dump. The trace and tree queries only
 * read those two members, so they need a finished run first, while Stored and StoredFloat open the
 * preference file anew at each call.
 */
#include "e2e/JourneyFixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/prefs/PlayerPrefs.h"
#include "support/TraceLines.h"

namespace Arena::Testing {

namespace fs = std::filesystem;

namespace {
// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The shipped settings, which a journey edits a copy of.
fs::path ShippedSettings() { return fs::path(ARENA_SOURCE_DIR) / "config" / "settings.toml"; }
}  // namespace

void JourneyFixture::SetUp() {
  char tmpl[] = "/tmp/arena-journey-XXXXXX";
  dir_ = mkdtemp(tmpl);
  prefs_ = dir_ + "/prefs.sqlite";
  trace_ = dir_ + "/trace.jsonl";
  dump_ = dir_ + "/tree.json";
  out_ = dir_ + "/out.txt";
}

void JourneyFixture::TearDown() {
  // A failed journey keeps its files for a look.
  if (HasFailure()) {
    std::printf("journey files kept in %s\n", dir_.c_str());
    return;
  }
  // With an error code, a failed removal does not throw out of the teardown.
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

void JourneyFixture::Seed(const std::vector<std::pair<std::string, int>>& values) {
  ASSERT_TRUE(PlayerPrefs::Open(prefs_));
  for (auto& [k, v] : values) PlayerPrefs::SetInt(k, v);
  // Closed here because the program, a separate process, opens the same file next.
  PlayerPrefs::Close();
}

// The fallback stands both for a missing key and for a store that does not open, so a test should
// pass a value the program would not write.
int JourneyFixture::Stored(const std::string& key, int fallback) {
  if (!PlayerPrefs::Open(prefs_)) return fallback;
  const int v = PlayerPrefs::HasKey(key) ? PlayerPrefs::GetInt(key, fallback) : fallback;
  PlayerPrefs::Close();
  return v;
}

float JourneyFixture::StoredFloat(const std::string& key, float fallback) {
  if (!PlayerPrefs::Open(prefs_)) return fallback;
  const float v = PlayerPrefs::HasKey(key) ? PlayerPrefs::GetFloat(key, fallback) : fallback;
  PlayerPrefs::Close();
  return v;
}

std::string JourneyFixture::Settings(const std::vector<std::pair<std::string, std::string>>& replace) {
  std::istringstream in(ReadAll(ShippedSettings().string()));
  std::ostringstream out;
  for (std::string line; std::getline(in, line);) {
    // The space or "=" after the key keeps a longer key with the same start from matching.
    // {"fill_rate", "0.0"} turns its line into "fill_rate = 0.0". The value goes in as is, so a
    // string needs its own quotes; a key with no line at the left margin adds nothing.
    for (auto& [key, value] : replace)
      if (line.rfind(key + " ", 0) == 0 || line.rfind(key + "=", 0) == 0) line = key + " = " + value;
    out << line << "\n";
  }
  const std::string path = dir_ + "/settings.toml";
  std::ofstream(path) << out.str();
  return path;
}

int JourneyFixture::Run(const std::string& script, int frames, const std::string& extra) {
  std::ofstream(dir_ + "/script.txt") << script;
  // The dump frame equals the frame limit: 60 frames give "--frames 60" and "tree.json@60". The
  // extra arguments come last.
  return RunArgs("--frames " + std::to_string(frames) + " --script " + dir_ + "/script.txt --dump-scene " + dump_ +
                 "@" + std::to_string(frames) + " " + extra);
}

int JourneyFixture::RunArgs(const std::string& args) {
  std::error_code ec;
  // The old dump goes first, so a run that writes none leaves tree_ null instead of showing the
  // previous run's scene.
  fs::remove(dump_, ec);
  const std::string cmd = std::string(ARENA_BINARY_DIR) + "/arena --headless --prefs " + prefs_ + " --trace " +
                          trace_ + " " + args + " > " + out_ + " 2>&1";
  const int rc = std::system(cmd.c_str());
  lines_.clear();
  std::ifstream in(trace_);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines_.push_back(nlohmann::json::parse(line));
  tree_ = nlohmann::json();
  // Parsing without exceptions: a broken dump becomes a discarded value, which Object answers with
  // null. A broken trace line above does throw.
  if (fs::exists(dump_)) tree_ = nlohmann::json::parse(ReadAll(dump_), nullptr, false);
  // system() returns a wait status, not the exit code; -1 means there was no normal exit.
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

std::string JourneyFixture::Output() const { return ReadAll(out_); }

std::vector<nlohmann::json> JourneyFixture::Trace(const std::string& kind) const {
  return Testing::LinesOfKind(lines_, kind);
}

std::vector<std::string> JourneyFixture::Scenes() const {
  std::vector<std::string> out;
  for (auto& j : Trace("scene")) out.push_back(j.value("name", ""));
  return out;
}

std::vector<nlohmann::json> JourneyFixture::Writes(const std::string& key) const {
  std::vector<nlohmann::json> out;
  // Written values only: a line with "error" is a write the store has not taken.
  for (auto& j : Trace("prefs"))
    if (j.value("key", "") == key && !j.contains("error")) out.push_back(j["value"]);
  return out;
}

// Takes the first match in trace order. Passing the time of an earlier event as from finds a
// repeat of the same line after it.
double JourneyFixture::LoggedAt(const std::string& text, double from) const {
  for (auto& j : Trace("log"))
    if (j.value("text", "") == text && j.value("t", 0.0) >= from) return j.value("t", 0.0);
  return -1;
}

int JourneyFixture::Logged(const std::string& text) const {
  int n = 0;
  for (auto& j : Trace("log")) n += j.value("text", "") == text ? 1 : 0;
  return n;
}

std::vector<double> JourneyFixture::HintsAt(const std::string& text) const {
  std::vector<double> out;
  for (auto& j : Trace("hint"))
    if (j.value("text", "") == text) out.push_back(j.value("t", 0.0));
  return out;
}

std::vector<std::string> JourneyFixture::Events() const {
  std::vector<std::string> out;
  for (auto& j : Trace("event")) out.push_back(j.value("name", ""));
  return out;
}

// The presence of a "layer" key is what marks an SDK line; its value is not looked at.
std::vector<nlohmann::json> JourneyFixture::Ads(const std::string& call, bool sdk) const {
  std::vector<nlohmann::json> out;
  for (auto& j : Trace("ad"))
    if (j.value("call", "") == call && j.contains("layer") == sdk) out.push_back(j);
  return out;
}

bool JourneyFixture::SoundPlayed(const std::string& name) const {
  for (auto& j : Trace("sound"))
    if (j.value("action", "") == "play" && j.value("name", "") == name) return true;
  return false;
}

namespace {
// Among siblings of the same name the first one wins.
const nlohmann::json* Child(const nlohmann::json& list, const std::string& name) {
  if (!list.is_array()) return nullptr;
  for (auto& o : list)
    if (o.value("name", "") == name) return &o;
  return nullptr;
}
}  // namespace

// Walks one name per round: "Canvas/Entry/BuyButton" looks up Canvas, then Entry in its children,
// then BuyButton, where no slash is left and the loop ends. The pointer leads into tree_, so the
// next run invalidates it.
const nlohmann::json* JourneyFixture::Object(const std::string& path) const {
  if (!tree_.is_object() || !tree_.contains("objects")) return nullptr;
  const nlohmann::json* list = &tree_["objects"];
  const nlohmann::json* o = nullptr;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    o = Child(*list, name);
    if (!o) return nullptr;
    if (slash == std::string::npos) break;
    if (!o->contains("children")) return nullptr;
    list = &(*o)["children"];
    start = slash + 1;
  }
  return o;
}

const nlohmann::json* JourneyFixture::Fields(const std::string& path, const std::string& type) const {
  const nlohmann::json* o = Object(path);
  if (!o || !o->contains("components")) return nullptr;
  for (auto& c : (*o)["components"])
    if (c.value("type", "") == type && c.contains("fields")) return &c["fields"];
  return nullptr;
}

std::string JourneyFixture::Label(const std::string& path) const {
  const nlohmann::json* f = Fields(path, "Text");
  return f ? f->value("text", "") : "";
}

// Tests each prefix of the path, "Canvas", then "Canvas/Entry", and last the whole path, when end
// is npos. A missing "active" counts as active; an object not in the dump counts as not shown.
bool JourneyFixture::Shown(const std::string& path) const {
  for (std::size_t end = path.find('/'); ; end = path.find('/', end + 1)) {
    const nlohmann::json* o = Object(path.substr(0, end));
    if (!o || !o->value("active", true)) return false;
    if (end == std::string::npos) return true;
  }
}

std::string JourneyFixture::ClickEvery(const std::string& path, double from, double to, double step) {
  std::ostringstream s;
  // The small margin keeps the click at to despite rounding in the repeated sum: 5.5 to 8.0 by 0.5
  // gives six lines. The step must be above zero.
  for (double t = from; t <= to + 1e-9; t += step) s << "at " << t << " click " << path << "\n";
  return s.str();
}

std::string JourneyFixture::MissesEvery(double from, double to) {
  std::ostringstream s;
  // Each throw ends well before the next press: pressed at 2, dragged from 2.02 to 2.12, released
  // at 2.14, pressed again at 3.
  for (double t = from; t <= to + 1e-9; t += 1.0)
    s << "at " << t << " press 270 150\nat " << t + 0.02 << " drag 530 170 over 0.1\nat " << t + 0.14
      << " release\n";
  return s.str();
}

}  // namespace Arena::Testing
