/*
 * Builds WAV files in memory, writes them to a temporary assets folder and follows them through
 * decoding, resampling and playback. Most tests judge the result by trace lines gathered in
 * lines_, where "sound" lines record calls on a source and "log" lines record reported problems.
 * Unless a test opens AudioDevice, voices are timed by the engine clock, so tests advance frames
 * instead of waiting. The assets root, trace sink and device are shared by the process, and the
 * fixture puts them back after each test.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/trace/Trace.h"
#include "support/EngineFixture.h"

using namespace Arena;
namespace fs = std::filesystem;

namespace {

// Appends the low bytes of v with the least significant first, the order RIFF uses. For example,
// Put(s, 36, 4) appends 24 00 00 00 in hex.
void Put(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A PCM WAV file's bytes; samples are interleaved, 8- or 16-bit.
std::string Wav(int rate, int channels, int bits, const std::vector<int>& samples) {
  std::string data;
  for (int v : samples) {
    // 16-bit samples are signed and take two bytes. 8-bit samples are unsigned with 128 as
    // silence, so callers pass 0 to 255 and the low byte is stored as it is.
    if (bits == 16)
      Put(data, static_cast<uint16_t>(static_cast<int16_t>(v)), 2);
    else
      data += static_cast<char>(v);
  }
  std::string s = "RIFF";
  // The RIFF size leaves out the first eight bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header give 36, plus the samples.
  Put(s, static_cast<uint32_t>(36 + data.size()), 4);
  s += "WAVEfmt ";
  Put(s, 16, 4);
  // Format tag 1 means PCM. It sits at byte offset 20, which WavDecoding overwrites to make an
  // unsupported file.
  Put(s, 1, 2);
  Put(s, static_cast<uint32_t>(channels), 2);
  Put(s, static_cast<uint32_t>(rate), 4);
  // Bytes per second, then bytes per frame: 44100 Hz, 2 channels and 16 bits give 176400 and 4.
  Put(s, static_cast<uint32_t>(rate * channels * bits / 8), 4);
  Put(s, static_cast<uint32_t>(channels * bits / 8), 2);
  Put(s, static_cast<uint32_t>(bits), 2);
  s += "data";
  Put(s, static_cast<uint32_t>(data.size()), 4);
  return s + data;
}

// The peak of 12000 stays well inside the 16-bit range. A rate of 22050 over 0.5 s gives 11025
// samples, the length later tests count on.
std::vector<int> Sine(int rate, double seconds, double hz) {
  std::vector<int> v(static_cast<size_t>(rate * seconds));
  for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<int>(12000 * std::sin(2 * M_PI * hz * static_cast<double>(i) / rate));
  return v;
}

// An assets folder of its own with sounds/Tone.wav: 0.5 s of 1 kHz at 22050 Hz.
class AudioTest : public Testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    oldRoot_ = Assets::Root();
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("arena_audio_" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "sounds");
    std::ofstream(dir_ / "sounds" / "Tone.wav", std::ios::binary) << Wav(22050, 1, 16, Sine(22050, 0.5, 1000));
    Assets::SetRoot(dir_.string());
    Trace::SetSink([this](const nlohmann::json& j) { lines_.push_back(j); });
  }
  void TearDown() override {
    // The sink captures this fixture, so it is removed before the fixture goes away and before the
    // teardown steps below can emit lines.
    Trace::SetSink(nullptr);
    EngineFixture::TearDown();
    // A device left open would carry over into the next test, which may expect headless timing.
    AudioDevice::Close();
    Assets::SetRoot(oldRoot_);
    fs::remove_all(dir_);
  }
  // Turns playOnAwake off so that the sound lines in the trace come from the test's own Play and
  // Stop calls.
  AudioSource* Source(const std::string& clip) {
    auto* go = GameObject::Create("Speaker");
    auto* s = go->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip = clip;
    return s;
  }
  std::vector<nlohmann::json> Kind(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    // lines_ is const here, and the const operator[] of the json type requires the key to exist,
    // so each trace line must have a "kind".
    for (auto& j : lines_)
      if (j["kind"] == kind) out.push_back(j);
    return out;
  }
  std::vector<std::string> Sounds() const {
    std::vector<std::string> out;
    for (auto& j : Kind("sound")) out.push_back(j["action"].get<std::string>() + " " + j["name"].get<std::string>());
    return out;
  }

  std::string oldRoot_;
  fs::path dir_;
  std::vector<nlohmann::json> lines_;
};

TEST_F(AudioTest, PlayAndStopGoToTheTrace) {
  AudioSource* s = Source("Tone");
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  s->Play();  // restarts
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  s->Stop();  // not playing: still a call the trace shows
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"play Tone", "play Tone", "stop Tone", "stop Tone"}));
  auto first = Kind("sound").front();
  // No frame has run before the first Play, hence frame 0.
  EXPECT_EQ(first["frame"], 0);
  EXPECT_TRUE(Kind("log").empty());
}

TEST_F(AudioTest, HeadlessVoiceLastsLengthOverPitch) {
  struct Case {
    float pitch;
    bool loop;
    double stillPlayingAt, endedBy;  // seconds of game time
  };
  // Tone lasts 0.5 s, so the voice should end after 0.5, 0.25 and 1.0 s at pitch 1, 2 and 0.5;
  // each pair of times brackets that moment. The looping case is still playing after six clip
  // lengths, and its -1 skips the end check.
  const Case cases[] = {{1.0f, false, 0.45, 0.52}, {2.0f, false, 0.2, 0.27}, {0.5f, false, 0.95, 1.02}, {1.0f, true, 3.0, -1}};
  for (const Case& c : cases) {
    // A fresh engine and scene for each case keep the previous case's source out of this one.
    Engine::Get().Reset();
    Engine::Get().ActivateScene(std::make_shared<Scene>());
    AudioSource* s = Source("Tone");
    s->pitch = c.pitch;
    s->loop = c.loop;
    Frames(1);
    s->Play();
    const double t0 = Engine::Get().time();
    Seconds(c.stillPlayingAt);
    EXPECT_TRUE(s->isPlaying()) << "pitch " << c.pitch << " at " << Engine::Get().time() - t0;
    if (c.endedBy > 0) {
      // Takes off the time already run, so endedBy is measured from Play and not from the check
      // above.
      Seconds(c.endedBy - (Engine::Get().time() - t0));
      EXPECT_FALSE(s->isPlaying()) << "pitch " << c.pitch << " at " << Engine::Get().time() - t0;
    }
  }
}

TEST_F(AudioTest, PlayOnAwakePlaysWhenTheObjectBecomesActive) {
  auto* go = GameObject::Create("Music");
  // Deactivated before the component is added, so clip and loop can be set before playOnAwake
  // takes effect.
  go->SetActive(false);
  auto* s = go->AddComponent<AudioSource>();
  s->clip = "Tone";
  s->loop = true;
  EXPECT_TRUE(Sounds().empty());
  go->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  go->SetActive(false);  // disabling silences without a trace line
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"play Tone"}));
}

TEST_F(AudioTest, MissingClipIsReportedOnce) {
  // Two sources share the missing name, which shows that the report is made once per clip name and
  // not once per source.
  AudioSource* a = Source("Nope");
  AudioSource* b = Source("Nope");
  a->Play();
  b->Play();
  a->Play();
  EXPECT_FALSE(a->isPlaying());
  EXPECT_FALSE(b->isPlaying());
  auto logs = Kind("log");
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0]["text"].get<std::string>().find("'Nope'"), std::string::npos) << logs[0].dump();
  EXPECT_EQ(logs[0]["level"], "error");
  // The game asked three times; the trace says so even though nothing sounded.
  EXPECT_EQ(Sounds().size(), 3u);
}

TEST_F(AudioTest, ClipNamesCannotLeaveTheSoundsFolder) {
  // This file really exists one level above sounds, so "../Secret" can only give null if the name
  // itself is refused.
  std::ofstream(dir_ / "Secret.wav", std::ios::binary) << Wav(22050, 1, 16, Sine(22050, 0.1, 440));
  for (const char* name : {"../Secret", "/etc/passwd", "a/b", ".hidden"}) {
    EXPECT_EQ(AudioClip::Find(name), nullptr) << name;
  }
  EXPECT_EQ(Kind("log").size(), 4u);
  EXPECT_EQ(AudioClip::Find(""), nullptr);  // no clip set: silent, no line
  EXPECT_EQ(Kind("log").size(), 4u);
}

TEST_F(AudioTest, WavDecoding) {
  std::string error;
  auto mono8 = AudioClip::FromWav("m8", Wav(8000, 1, 8, {128, 255, 0}), error);
  ASSERT_TRUE(mono8) << error;
  // 8-bit values are centred and scaled as (v - 128) * 256: 128 becomes 0, 255 becomes 32512 and 0
  // becomes -32768.
  EXPECT_EQ(mono8->data(), (std::vector<int16_t>{0, 127 << 8, -128 << 8}));
  auto stereo = AudioClip::FromWav("s16", Wav(44100, 2, 16, {1, -1, 2, -2}), error);
  ASSERT_TRUE(stereo) << error;
  EXPECT_EQ(stereo->channels(), 2);
  // samples() counts frames, not single values: four values over two channels make 2.
  EXPECT_EQ(stereo->samples(), 2);
  EXPECT_EQ(stereo->frequency(), 44100);

  struct Bad {
    std::string bytes, reason;
  };
  std::string truncated = Wav(8000, 1, 16, {1, 2, 3, 4});
  // The header still announces 8 data bytes while only 5 remain.
  truncated.resize(truncated.size() - 3);
  std::string floatFormat = Wav(8000, 1, 16, {1});
  // Changes the low byte of the format tag from 1 (PCM) to 3 (floating point).
  floatFormat[20] = 3;
  const Bad bad[] = {
      {"", "not a RIFF/WAVE"},
      {"RIFF\0\0\0\0WAVX", "not a RIFF/WAVE"},
      {truncated, "runs past the end"},
      {floatFormat, "only PCM"},
      {Wav(8000, 3, 16, {1, 2, 3}), "unsupported layout"},
  };
  for (const Bad& b : bad) {
    // Cleared so that a message from the previous case cannot satisfy this one.
    error.clear();
    EXPECT_EQ(AudioClip::FromWav("bad", b.bytes, error), nullptr);
    EXPECT_NE(error.find(b.reason), std::string::npos) << error;
  }
}

TEST_F(AudioTest, PitchResamplingChangesLengthAsExpected) {
  auto clip = AudioClip::Find("Tone");
  ASSERT_TRUE(clip);
  ASSERT_EQ(clip->samples(), 11025);
  struct Case {
    float pitch;
    int rate, channels;
    size_t frames;
  };
  // Expected frames are 11025 * rate / 22050 / pitch, rounded down: pitch 1.5 at 44100 gives 22050
  // / 1.5 = 14700, and pitch 2 at 22050 gives 5512.5, so 5512.
  const Case cases[] = {
      {1.0f, 22050, 1, 11025}, {2.0f, 22050, 1, 5512}, {0.5f, 22050, 1, 22050},
      {1.0f, 44100, 2, 22050}, {1.5f, 44100, 2, 14700}, {0.8f, 48000, 2, 30000},
      {10.0f, 22050, 1, 3675},  // kept at pitch 3
  };
  for (const Case& c : cases) {
    const auto& pcm = clip->Resampled(c.pitch, c.rate, c.channels);
    EXPECT_EQ(pcm.size(), c.frames * static_cast<size_t>(c.channels)) << "pitch " << c.pitch << " rate " << c.rate;
  }
  // Twice the speed at the same rate takes every other sample.
  const auto& fast = clip->Resampled(2.0f, 22050, 1);
  // The step of 97 samples the whole buffer cheaply; the highest source index stays below 11025
  // because i is less than 5512.
  for (size_t i = 0; i < fast.size(); i += 97) EXPECT_EQ(fast[i], clip->data()[2 * i]) << i;
  // Mono to stereo duplicates each frame.
  const auto& st = clip->Resampled(1.0f, 22050, 2);
  for (size_t i = 0; i < 200; ++i) EXPECT_EQ(st[2 * i], st[2 * i + 1]);
  // Cached: the same pitch gives the very same buffer.
  EXPECT_EQ(&clip->Resampled(2.0f, 22050, 1), &fast);
  // The cache treats pitches this close as equal. The buffer must also stay at its address while
  // other variants are created, as the stereo one was above.
  EXPECT_EQ(&clip->Resampled(2.0004f, 22050, 1), &fast);
}

TEST_F(AudioTest, PlaybackReadInPiecesIsTheWholeResampledCopy) {
  // The mixer reads a voice a buffer at a time, from any frame on: the
  // pieces must join into exactly the samples of the one-piece copy, for
  // mono and stereo clips, at pitches that land between source frames.
  std::ofstream(dir_ / "sounds" / "Duet.wav", std::ios::binary)
      << Wav(32000, 2, 16, [] {
           std::vector<int> v;
           // Even and odd positions, the left and right channels, follow different formulas, so
           // swapped or mixed channels would show. The 9000 values make 4500 stereo frames and
           // stay between -15000 and 14999.
           for (int i = 0; i < 9000; ++i) v.push_back(i % 2 ? (i * 37) % 20000 - 10000 : (i * 53) % 30000 - 15000);
           return v;
         }());
  struct Case {
    const char* clip;
    float pitch;
    int rate, channels;
  };
  const Case cases[] = {{"Tone", 1.0f, 44100, 2}, {"Tone", 1.37f, 44100, 2}, {"Tone", 0.61f, 48000, 1},
                        {"Duet", 1.0f, 44100, 2}, {"Duet", 1.9f, 44100, 1}, {"Duet", 0.33f, 22050, 2}};
  for (const Case& c : cases) {
    auto clip = AudioClip::Find(c.clip);
    ASSERT_TRUE(clip) << c.clip;
    const std::vector<int16_t>& whole = clip->Resampled(c.pitch, c.rate, c.channels);
    const AudioClip::Playback play = clip->PlaybackAt(c.pitch, c.rate, c.channels);
    ASSERT_EQ(static_cast<size_t>(play.frames() * play.channels()), whole.size());
    // The 64 extra slots hold the marker 7 to reveal writes past the end. The last Read asks for
    // 16 frames, at most 32 values, so a stray write would land inside them.
    std::vector<int16_t> joined(whole.size() + 64, 7);
    // The uneven sizes put piece boundaries at frames 0, 1, 1024, 2048, 2053 and 6149, so a
    // position carried over wrongly between reads would break the join.
    const size_t pieces[] = {1, 1023, 1024, 5, 4096};
    size_t k = 0;
    for (long long at = 0; at < play.frames(); ++k) {
      const size_t n = pieces[k % 5];
      play.Read(at, n, joined.data() + at * play.channels());  // the last piece is cut at the end
      // Moves on by the full request even when Read was cut short, which is what ends the loop
      // after the last piece.
      at += static_cast<long long>(n);
    }
    // Reads past the end write nothing.
    play.Read(play.frames(), 16, joined.data() + whole.size());
    EXPECT_TRUE(std::equal(whole.begin(), whole.end(), joined.begin())) << c.clip << " pitch " << c.pitch;
    EXPECT_EQ(joined[whole.size()], 7);
  }
}

TEST_F(AudioTest, PreloadIsSilentAndFindStillReportsMissingClips) {
  AudioClip::Preload("Tone");
  AudioClip::Preload("Nope");
  AudioClip::Preload("../Secret");
  EXPECT_TRUE(Kind("log").empty());
  auto tone = AudioClip::Find("Tone");
  ASSERT_TRUE(tone);
  // Preloaded: the file may go, the clip is already decoded.
  fs::remove(dir_ / "sounds" / "Tone.wav");
  AudioSource* s = Source("Tone");
  s->Play();
  // Compares pointers: the source shares the already decoded clip instead of loading its own.
  EXPECT_EQ(s->playingClip(), tone);
  // The silent failure in Preload does not use up the one report for this name.
  EXPECT_EQ(AudioClip::Find("Nope"), nullptr);
  ASSERT_EQ(Kind("log").size(), 1u);
  EXPECT_NE(Kind("log")[0]["text"].get<std::string>().find("'Nope'"), std::string::npos);
}

TEST_F(AudioTest, SourcesReadTheirClipWhenTheyStart) {
  std::ofstream(dir_ / "sounds" / "Late.wav", std::ios::binary) << Wav(22050, 1, 16, Sine(22050, 0.2, 300));
  AudioSource* s = Source("Late");
  // The clip has to be loaded during this frame, because its file is deleted before Play needs it.
  Frames(1);  // Start
  fs::remove(dir_ / "sounds" / "Late.wav");
  s->Play();
  ASSERT_TRUE(s->playingClip());
  EXPECT_EQ(s->playingClip()->name(), "Late");
  EXPECT_TRUE(Kind("log").empty());
}

TEST_F(AudioTest, ReflectedFieldsRoundTripThroughAScene) {
  LoadJson({{"name", "Inline"},
            {"objects",
             {{{"name", "Speaker"},
               {"components",
                {{{"type", "AudioSource"},
                  {"fields", {{"clip", "Tone"}, {"volume", 0.5}, {"pitch", 1.25}, {"loop", true}, {"playOnAwake", false}, {"mute", true}}}}}}}}}});
  auto* go = GameObject::Find("Speaker");
  ASSERT_NE(go, nullptr);
  auto* s = go->GetComponent<AudioSource>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->clip, "Tone");
  EXPECT_FLOAT_EQ(s->volume, 0.5f);
  EXPECT_FLOAT_EQ(s->pitch, 1.25f);
  EXPECT_TRUE(s->loop);
  EXPECT_FALSE(s->playOnAwake);
  EXPECT_TRUE(s->mute);
  // playOnAwake was false in the scene data, so loading the object started nothing.
  EXPECT_TRUE(Sounds().empty());
}

// A machine whose audio driver cannot open falls back to the dummy driver:
// sounds play (silently) through the mixer and nothing fails.
TEST_F(AudioTest, UnusableDriverFallsBackToDummy) {
  // The last argument overwrites any value already set, and the variable must be in place before
  // Open picks a driver.
  SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  ASSERT_TRUE(AudioDevice::Open());
  EXPECT_EQ(AudioDevice::DriverName(), "dummy");
  auto logs = Kind("log");
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0]["text"].get<std::string>().find("dummy"), std::string::npos);

  AudioSource* s = Source("Tone");
  // Looping keeps the half-second clip from ending by itself between the checks.
  s->loop = true;
  s->volume = 0.3f;
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  Frames(2);  // volume hand-over at the frame end must not disturb the voice
  s->Pause();
  // A paused voice still counts as playing.
  EXPECT_TRUE(s->isPlaying());
  s->UnPause();
  AudioSource* other = Source("Tone");
  other->Play();
  EXPECT_TRUE(other->isPlaying());
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(other->isPlaying());
  Engine::Get().Reset();  // halts every voice and frees the chunks
  // The other source was still playing at Reset, yet there is no stop line for it: halting voices
  // this way is not traced.
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"play Tone", "play Tone", "stop Tone"}));
}

// Opening in the background: a voice started before the device runs is kept
// and sounds once it does; the fallback's warning is logged on this thread,
// once, when the open has finished.
TEST_F(AudioTest, BackgroundOpenKeepsVoicesStartedMeanwhile) {
  SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  AudioDevice::OpenInBackground();
  // Ready is already true here whether or not the background open has finished, so it means that
  // voices are accepted, not that the device is running.
  EXPECT_TRUE(AudioDevice::Ready());
  AudioSource* s = Source("Tone");
  s->loop = true;
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  ASSERT_TRUE(AudioDevice::Open());  // waits for the background open
  EXPECT_FALSE(AudioDevice::IsOpening());
  EXPECT_EQ(AudioDevice::DriverName(), "dummy");
  EXPECT_TRUE(s->isPlaying());
  // Gives a repeated warning several frames in which to appear before the count of exactly one is
  // checked.
  Frames(3);
  auto logs = Kind("log");
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0]["text"].get<std::string>().find("dummy"), std::string::npos);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
}

}  // namespace
