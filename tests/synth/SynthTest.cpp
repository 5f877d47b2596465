// The sound generator run as the build runs it: every clip the game plays is
// a valid WAV of the expected length, audible, and readable by the audio layer.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Assets.h"

using namespace Arena;
namespace fs = std::filesystem;

namespace {

// Runs the built sound tool through the shell once for the whole suite, into a folder named after
// the process id, and keeps the exit status and the folder in static members. The first test
// parses those WAV headers and samples by hand and then passes the same bytes to the audio layer.
// The later tests run the tool again into subfolders, to compare bytes, lower the rate or provoke
// a refusal. The suite teardown removes the whole folder, subfolders included.
const std::string kTool = std::string(ARENA_BINARY_DIR) + "/tools/arena_synth";

// Builds a little-endian value from its highest byte down: 44 AC 00 00 gives 0x0000AC44, which is
// 44100. The cast to unsigned char keeps bytes of 0x80 and above from sign-extending into the
// higher bits. Nothing checks the range, so callers first make sure that the 44 header bytes
// exist.
uint32_t U32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
  return v;
}
uint16_t U16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

class SynthTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("arena_synth_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // A failed run is only recorded here; the tests that read this output assert the status first.
    // The quotes keep a temporary path with spaces in one argument.
    status_ = std::system(("'" + kTool + "' --out '" + dir_.string() + "' > /dev/null").c_str());
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }
  static inline fs::path dir_;
  static inline int status_ = -1;
};

struct Expected {
  const char* name;
  double seconds;
};

// Every name the game plays, plus the extra effects, with their lengths.
const Expected kSounds[] = {
    {"Theme", 2.5},  {"BGM", 15.0},    {"BGM2", 16.0}, {"Ball", 0.25}, {"Whoosh", 0.5},    {"Perfect", 1.2}, {"Clap", 1.5}, {"Ding", 0.8},
    {"Cheer", 3.0},  {"Win", 1.8},     {"Lose", 2.0},  {"Click", 0.06}, {"UnLock", 1.6},   {"AddScore", 1.0}, {"Coins", 0.7},
};

TEST_F(SynthTest, WritesValidAudibleClipsOfTheExpectedLength) {
  ASSERT_EQ(status_, 0) << kTool;
  for (const Expected& e : kSounds) {
    SCOPED_TRACE(e.name);
    std::string b;
    ASSERT_TRUE(Assets::ReadFile((dir_ / (std::string(e.name) + ".wav")).string(), b));
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    // The RIFF size leaves out the first 8 bytes, which are the tag and the size field itself.
    EXPECT_EQ(U32(b, 4), b.size() - 8);
    EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(U32(b, 16), 16u);
    EXPECT_EQ(U16(b, 20), 1);  // PCM
    EXPECT_EQ(U16(b, 22), 1);  // mono
    EXPECT_EQ(U32(b, 24), 44100u);
    EXPECT_EQ(U32(b, 28), 88200u);
    EXPECT_EQ(U16(b, 32), 2);
    EXPECT_EQ(U16(b, 34), 16);
    EXPECT_EQ(b.substr(36, 4), "data");
    const uint32_t bytes = U32(b, 40);
    EXPECT_EQ(bytes, b.size() - 44);
    const size_t frames = bytes / 2;
    // Each mono frame takes 2 bytes. Rounding matters because a product such as 0.06 * 44100 may
    // land just below the whole number 2646.
    EXPECT_EQ(frames, static_cast<size_t>(std::lround(e.seconds * 44100)));

    double sum = 0;
    int peak = 0;
    for (size_t i = 0; i < frames; ++i) {
      // The 16-bit cast restores the sign, so 0xFFFF becomes -1. Widening to int then lets abs()
      // handle -32768.
      const int v = static_cast<int16_t>(U16(b, 44 + 2 * i));
      sum += static_cast<double>(v) * v;
      peak = std::max(peak, std::abs(v));
    }
    const double rms = std::sqrt(sum / static_cast<double>(frames)) / 32768.0;
    EXPECT_GT(rms, 0.02) << "too quiet";
    EXPECT_GT(peak, 16000) << "not normalised";
    EXPECT_LT(peak, 32767) << "clipped";

    std::string error;
    auto clip = AudioClip::FromWav(e.name, b, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_NEAR(clip->length(), e.seconds, 1e-4);
  }
}

TEST_F(SynthTest, OutputIsTheSameEveryRun) {
  ASSERT_EQ(status_, 0);
  const fs::path again = dir_ / "again";
  ASSERT_EQ(std::system(("'" + kTool + "' --out '" + again.string() + "' Cheer Clap > /dev/null").c_str()), 0);
  for (const char* n : {"Cheer.wav", "Clap.wav"}) {
    std::string a, b;
    ASSERT_TRUE(Assets::ReadFile((dir_ / n).string(), a));
    ASSERT_TRUE(Assets::ReadFile((again / n).string(), b));
    EXPECT_TRUE(a == b) << n;
  }
  EXPECT_FALSE(fs::exists(again / "BGM.wav"));  // only the named ones
}

// The browser build's clips: half the rate, the same length, still loud, and
// the audio layer reads them (it resamples any rate to the device's).
TEST_F(SynthTest, HalfRateClipsKeepTheirLengthAndLoudness) {
  const fs::path half = dir_ / "half";
  ASSERT_EQ(std::system(("'" + kTool + "' --out '" + half.string() + "' --rate 22050 Cheer Click BGM > /dev/null").c_str()), 0);
  // These indexes pick Cheer, Click and BGM, the clips named in the command above, so reordering
  // the table breaks the match.
  for (const Expected& e : {kSounds[8], kSounds[11], kSounds[1]}) {
    SCOPED_TRACE(e.name);
    std::string b;
    ASSERT_TRUE(Assets::ReadFile((half / (std::string(e.name) + ".wav")).string(), b));
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ(U32(b, 24), 22050u);
    EXPECT_EQ(U32(b, 28), 44100u);
    const size_t frames = U32(b, 40) / 2;
    // An odd frame count rounds up when halved; Click's 2646 frames become 1323.
    EXPECT_EQ(frames, (static_cast<size_t>(std::lround(e.seconds * 44100)) + 1) / 2);
    int peak = 0;
    for (size_t i = 0; i < frames; ++i) peak = std::max(peak, std::abs(static_cast<int>(static_cast<int16_t>(U16(b, 44 + 2 * i)))));
    EXPECT_GT(peak, 12000) << "the low-pass ate the clip";
    std::string error;
    auto clip = AudioClip::FromWav(e.name, b, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_NEAR(clip->length(), e.seconds, 1e-4);
  }
  // std::system returns a wait status, not the exit code, so WEXITSTATUS has to extract the 2
  // expected for a refused rate.
  const int rc = std::system(("'" + kTool + "' --out '" + half.string() + "' --rate 8000 Click 2> /dev/null").c_str());
  EXPECT_EQ(WEXITSTATUS(rc), 2);
}

TEST_F(SynthTest, UnknownNameIsRefused) {
  const int rc = std::system(("'" + kTool + "' --out '" + (dir_ / "x").string() + "' NoSuchSound 2> /dev/null").c_str());
  // The exit code means something only if the tool ended normally and not by a signal.
  EXPECT_TRUE(WIFEXITED(rc));
  EXPECT_EQ(WEXITSTATUS(rc), 2);
}

}  // namespace
