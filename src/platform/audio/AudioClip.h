#pragma once
// Sound data: 16-bit PCM decoded from a WAV file of the assets folder, and
// its playback at a pitch and a device rate (resampled as it is read).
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
  /// The clip as heard at a pitch on a device of some rate and channel
  /// count, read piece by piece (the mixer reads it a buffer at a time, so
  /// starting a voice copies nothing). Valid while its clip lives.
  class Playback {
   public:
    /// Frames of the whole voice: floor(samples * outRate / (frequency * pitch)).
    long long frames() const { return frames_; }
    int channels() const { return outChannels_; }
    /// Writes frames [from, from + count) interleaved to out (count is cut
    /// at frames()); linear interpolation between the clip's frames.
    void Read(long long from, size_t count, int16_t* out) const;

   private:
    friend class AudioClip;
    const AudioClip* clip_ = nullptr;
    double step_ = 1.0;  // clip frames per output frame
    long long frames_ = 0;
    int outChannels_ = 1;
  };
  /// Playback at pitch (kept within [kMinPitch, kMaxPitch], to 1/1000) on
  /// outRate Hz and outChannels (1 or 2) channels.
  Playback PlaybackAt(float pitch, int outRate, int outChannels) const;
  /// The whole Playback in one buffer. Cached per pitch (to 1/1000), rate
  /// and channel count; the reference stays valid as long as the clip.
  const std::vector<int16_t>& Resampled(float pitch, int outRate, int outChannels);
  /// Reads and decodes the clip's file now, so its first Play reads nothing.
  /// Silent: a missing or bad clip is reported by Find, when it is played.
  static void Preload(const std::string& name);

 private:
  AudioClip() = default;
  std::string name_;
  int frequency_ = 44100;
  int channels_ = 1;
  std::vector<int16_t> data_;
  std::map<std::tuple<int, int, int>, std::vector<int16_t>> resampled_;
};

}  // namespace Arena
