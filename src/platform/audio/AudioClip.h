#pragma once
// Sound data: 16-bit PCM decoded from a WAV file of the assets folder, plus
// copies resampled for playback at a pitch and a device rate.
//
// Clips are found by name: "Ball" is Assets::Path("sounds/Ball.wav"). The
// build writes those files with tools/synth. Names are plain file names, so a
// scene value can never reach outside the sounds folder.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace Arena {

class AudioClip {
 public:
  /// The clip called name, decoded on first use and kept until Engine::Reset.
  /// nullptr when the name is empty, not a plain file name, or its file is
  /// missing or not a WAV this layer reads; each such name logs one line,
  /// once (until the next Reset).
  static std::shared_ptr<AudioClip> Find(const std::string& name);
  /// Forgets every decoded clip and every missing-clip report.
  static void ClearCache();

  /// Decodes a RIFF/WAVE file: PCM (or extensible PCM) with 8 or 16 bits and
  /// 1 or 2 channels. nullptr and a reason in error otherwise.
  static std::shared_ptr<AudioClip> FromWav(const std::string& name, const std::string& bytes, std::string& error);
  /// A clip from interleaved samples (tests, generated sounds).
  static std::shared_ptr<AudioClip> FromSamples(const std::string& name, int frequency, int channels, std::vector<int16_t> samples);

  const std::string& name() const { return name_; }
  /// Sample frames per second.
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  /// Sample frames (one value per channel each).
  int samples() const { return static_cast<int>(data_.size()) / channels_; }
  /// Seconds at pitch 1.
  float length() const { return static_cast<float>(samples()) / static_cast<float>(frequency_); }
  /// Interleaved samples as decoded.
  const std::vector<int16_t>& data() const { return data_; }

  /// Pitch is a speed factor; values are kept within [kMinPitch, kMaxPitch].
  static constexpr float kMinPitch = 0.05f;
  static constexpr float kMaxPitch = 3.0f;
  /// The samples for playing at pitch on a device of outRate Hz and
  /// outChannels (1 or 2) channels, interleaved: linear interpolation,
  /// floor(samples() * outRate / (frequency() * pitch)) frames. Cached per
  /// pitch (to 1/1000), rate and channel count; the reference stays valid as
  /// long as the clip.
  const std::vector<int16_t>& Resampled(float pitch, int outRate, int outChannels);

 private:
  AudioClip() = default;
  std::string name_;
  int frequency_ = 44100;
  int channels_ = 1;
  std::vector<int16_t> data_;
  std::map<std::tuple<int, int, int>, std::vector<int16_t>> resampled_;
};

}  // namespace Arena
