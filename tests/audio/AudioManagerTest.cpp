// The sound registry: one voice per name, first entry wins, silence for unknown names.
#include <gtest/gtest.h>

#include <algorithm>

#include "audio/AudioManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Debug.h"
#include "platform/scene/SceneLoader.h"
#include "platform/trace/Trace.h"
#include "support/EngineFixture.h"

using namespace Arena;

namespace {

// Loads one-object scenes whose AudioManager takes its sounds from JSON, drives it with Play and
// Stop, and judges the outcome by the state of the sources and by the trace. SetUp installs a sink
// that appends each trace line to lines, Load builds the scene and hands back the component, and
// Lines counts the lines of one kind. The sink holds a pointer to the fixture, so TearDown removes
// it before anything else goes.
class Registry : public Testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The singleton is static and outlives a test. PlaceholderPlaysNothing loads no registry and
    // depends on this reset.
    AudioManager::singleton.ResetForTests();
    Trace::SetSink([this](const nlohmann::json& j) { lines.push_back(j); });
  }
  void TearDown() override {
    Trace::SetSink(nullptr);
    EngineFixture::TearDown();
  }
  // The name serves both as the object's name in the scene and as the key of the lookup below, so
  // a test can give a later registry another name.
  AudioManager* Load(const char* soundsJson, const char* name = "Sound") {
    nlohmann::json doc = {{"name", "Main"},
                          {"objects", {{{"name", name},
                                        {"components", {{{"type", "AudioManager"},
                                                         {"fields", {{"sounds", nlohmann::json::parse(soundsJson)}}}}}}}}}};
    LoadJson(doc);
    return GameObject::Find(name)->GetComponent<AudioManager>();
  }
  long long Lines(const char* kind) const {
    return std::count_if(lines.begin(), lines.end(), [&](auto& j) { return j["kind"] == kind; });
  }
  std::vector<nlohmann::json> lines;
};

TEST_F(Registry, EveryEntryGetsItsOwnSourceWithItsSettings) {
  AudioManager* m = Load(R"([{"name": "Ding", "clip": "Ding"},
                             {"name": "BGM", "clip": "BGM", "volume": 0.3, "pitch": 1.2, "loop": true}])");
  ASSERT_EQ(m->GetComponents<AudioSource>().size(), 2u);
  const Sound& plain = m->sounds[0];
  ASSERT_TRUE(plain.source);
  // An entry without settings plays at 0.75, pitch 1, once.
  EXPECT_FLOAT_EQ(plain.source->volume, 0.75f);
  EXPECT_FLOAT_EQ(plain.source->pitch, 1.0f);
  EXPECT_FALSE(plain.source->loop);
  EXPECT_FALSE(plain.source->playOnAwake);
  const Sound& bgm = m->sounds[1];
  EXPECT_FLOAT_EQ(bgm.source->volume, 0.3f);
  EXPECT_FLOAT_EQ(bgm.source->pitch, 1.2f);
  EXPECT_TRUE(bgm.source->loop);
  EXPECT_EQ(bgm.source->clip, "BGM");
}

TEST_F(Registry, EdgeCases) {
  struct Case {
    const char* what;
    const char* sounds;
    std::function<void(AudioManager*)> act;
    std::vector<bool> playing;  // per entry, after act
    long long soundLines;       // "sound" trace lines written by act
  };
  // A "sound" line stands for a request that reached a source, not for a voice: four plays give 4
  // lines, and stopping a silent sound still gives 1. Where the second source is started directly
  // and the first is then played and stopped by name, the count is 3. Names that match no entry
  // give 0.
  const Case cases[] = {
      {"unknown name: nothing, no message", R"([{"name": "Ding", "clip": "Ding"}])",
       [](AudioManager* m) { m->Play("Missing"); m->Stop("Missing"); }, {false}, 0},
      {"names are compared with case", R"([{"name": "Ding", "clip": "Ding"}])",
       [](AudioManager* m) { m->Play("ding"); }, {false}, 0},
      {"four plays in one frame are one voice", R"([{"name": "Ding", "clip": "Ding"}])",
       [](AudioManager* m) { for (int i = 0; i < 4; ++i) m->Play("Ding"); }, {true}, 4},
      {"two entries of one name: play acts on the first", R"([{"name": "Ding", "clip": "Ding"}, {"name": "Ding", "clip": "Clap"}])",
       [](AudioManager* m) { m->Play("Ding"); }, {true, false}, 1},
      {"two entries of one name: stop acts on the first",
       R"([{"name": "Ding", "clip": "Ding"}, {"name": "Ding", "clip": "Clap"}])",
       [](AudioManager* m) { m->sounds[1].source->Play(); m->Play("Ding"); m->Stop("Ding"); }, {false, true}, 3},
      {"stop of a sound that is not playing", R"([{"name": "Ding", "clip": "Ding"}])",
       [](AudioManager* m) { m->Stop("Ding"); }, {false}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Get().Reset();
    AudioManager* m = Load(c.sounds);
    Frames(1);  // "Theme" is not among these entries: nothing plays at start
    // Drops what loading and the first frame wrote, so the counts below belong to act alone.
    lines.clear();
    c.act(m);
    for (size_t i = 0; i < c.playing.size(); ++i) EXPECT_EQ(m->sounds[i].source->isPlaying(), c.playing[i]) << i;
    EXPECT_EQ(Lines("sound"), c.soundLines);
    EXPECT_EQ(Lines("log"), 0);
  }
}

TEST_F(Registry, ReplayRestartsTheVoiceFromTheBeginning) {
  AudioManager* m = Load(R"([{"name": "Cheer", "clip": "Cheer"}])");
  Frames(1);
  m->Play("Cheer");
  Sound& s = m->sounds[0];
  ASSERT_TRUE(s.source->playingClip());
  const double length = s.source->playingClip()->length();
  // 0.75 and then 0.5 of the length add up to 1.25, past the end of a clip that does not loop.
  // Only a restart at the second Play leaves the voice at 0.5 and still playing.
  Seconds(length * 0.75);
  m->Play("Cheer");
  Seconds(length * 0.5);
  EXPECT_TRUE(s.source->isPlaying()) << "the second play started the clip again";
}

TEST_F(Registry, EachRegistryPlaysThemeBeforeItsFirstFrame) {
  Load(R"([{"name": "Theme", "clip": "Theme"}])");
  // Loading by itself plays nothing; the one line appears while the first frame runs.
  EXPECT_EQ(Lines("sound"), 0);
  Frames(1);
  ASSERT_EQ(Lines("sound"), 1);
  EXPECT_EQ(lines.back()["name"], "Theme");
}

TEST_F(Registry, FirstLiveRegistryKeepsTheSingleton) {
  AudioManager* first = Load(R"([{"name": "Ding", "clip": "Ding"}])");
  EXPECT_EQ(AudioManager::singleton.get(), first);
  // A second registry created while the first is alive must not displace it.
  GameObject::Create("Second")->AddComponent<AudioManager>();
  EXPECT_EQ(AudioManager::singleton.get(), first);
  // A registry of the next scene takes over from one destroyed with its scene.
  LoadJson({{"name", "Game1"}, {"objects", nlohmann::json::array()}});
  Frames(1);
  EXPECT_EQ(AudioManager::singleton.get(), first) << "readable until another takes over";
  AudioManager::singleton->Play("Ding");  // a destroyed registry plays nothing, safely
  // The singleton still returned the old pointer just before this load, so a null test alone could
  // not let the new registry in.
  AudioManager* next = Load(R"([{"name": "Clap", "clip": "Clap"}])", "Next");
  EXPECT_EQ(AudioManager::singleton.get(), next);
}

TEST_F(Registry, PlaceholderPlaysNothing) {
  // No registry has been loaded here, yet the singleton must accept both calls.
  AudioManager::singleton->Play("BGM");
  AudioManager::singleton->Stop("BGM");
  EXPECT_EQ(Lines("sound"), 0);
}

TEST_F(Registry, SceneFileMistakesAreLoadErrors) {
  // Three kinds of mistake, each in valid JSON: a misspelt key, a number where the name belongs,
  // and an entry that is not an object.
  for (const char* bad : {R"([{"name": "Ding", "clip": "Ding", "volum": 1}])", R"([{"name": 3}])", R"(["Ding"])"}) {
    SCOPED_TRACE(bad);
    nlohmann::json doc = {{"name", "Main"},
                          {"objects", {{{"name", "Sound"},
                                        {"components", {{{"type", "AudioManager"},
                                                         {"fields", {{"sounds", nlohmann::json::parse(bad)}}}}}}}}}};
    EXPECT_THROW(SceneLoader::FromJson(doc, "bad.json"), SceneError);
  }
}

}  // namespace
