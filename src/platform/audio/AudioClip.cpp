/*
 * Loads WAV files into 16-bit clips, shares them by name and resamples them for the output device.
 * Find and Preload read a file and pass its bytes to FromWav, which checks the layout and hands
 * the samples to FromSamples. For playing, PlaybackAt works out step and length for a pitch and
 * device rate, and Playback::Read produces any range of frames from that. Resampled runs the same
 * path over the whole clip and keeps the result in the clip.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/audio/AudioModule.h"
#include "platform/core/Assets.h"
#include "platform/core/Debug.h"

namespace Arena {

namespace {

// Find also stores null for a name that failed, while Preload stores only clips that loaded.
std::map<std::string, std::shared_ptr<AudioClip>>& Cache() {
  static std::map<std::string, std::shared_ptr<AudioClip>> c;
  return c;
}

// Only a plain file name may become a path: a name from a scene file must not
// climb out of the sounds folder.
bool PlainName(const std::string& n) {
  if (n.empty() || n.size() > 64 || n[0] == '.') return false;
  return std::all_of(n.begin(), n.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' || c == ' ';
  });
}

// Reads little-endian whatever the host's order. The caller must make sure that four bytes exist
// at this position. The unsigned casts stop bytes from 128 up from being sign-extended.
uint32_t U32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) | static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 | static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
uint16_t U16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromSamples(const std::string& name, int frequency, int channels, std::vector<int16_t> samples) {
  auto c = std::shared_ptr<AudioClip>(new AudioClip());
  c->name_ = name;
  c->frequency_ = std::max(1, frequency);
  c->channels_ = std::clamp(channels, 1, 2);
  c->data_ = std::move(samples);
  // Cuts an incomplete last frame: 5 stereo samples become 5 / 2 * 2 = 4.
  c->data_.resize(c->data_.size() / static_cast<size_t>(c->channels_) * static_cast<size_t>(c->channels_));
  return c;
}

// Walks the chunks, skipping unknown ones, and returns at the first data chunk. The fmt chunk must
// come earlier, because it tells how to read the samples.
std::shared_ptr<AudioClip> AudioClip::FromWav(const std::string& name, const std::string& b, std::string& error) {
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
    error = "not a RIFF/WAVE file";
    return nullptr;
  }
  int channels = 0, rate = 0, bits = 0;
  bool haveFmt = false;
  size_t pos = 12;
  while (pos + 8 <= b.size()) {
    const std::string id = b.substr(pos, 4);
    const uint32_t size = U32(b, pos + 4);
    const size_t body = pos + 8;
    // The loop condition guarantees that body is within the file, so the subtraction cannot wrap,
    // whereas adding a huge size to body might.
    if (size > b.size() - body) {
      error = "chunk '" + id + "' runs past the end of the file";
      return nullptr;
    }
    if (id == "fmt ") {
      if (size < 16) {
        error = "fmt chunk too short";
        return nullptr;
      }
      uint16_t format = U16(b, body);
      channels = U16(b, body + 2);
      rate = static_cast<int>(U32(b, body + 4));
      bits = U16(b, body + 14);
      // WAVE_FORMAT_EXTENSIBLE carries the real format in its sub-format GUID.
      if (format == 0xFFFE && size >= 26) format = U16(b, body + 24);
      if (format != 1) {
        error = "only PCM data is read (format " + std::to_string(format) + ")";
        return nullptr;
      }
      // A rate too large for int has turned negative by now and fails the lower bound.
      if (channels < 1 || channels > 2 || (bits != 8 && bits != 16) || rate < 1000 || rate > 192000) {
        error = "unsupported layout: " + std::to_string(channels) + " channels, " + std::to_string(bits) + " bits, " + std::to_string(rate) + " Hz";
        return nullptr;
      }
      haveFmt = true;
    } else if (id == "data") {
      if (!haveFmt) {
        error = "data chunk before the fmt chunk";
        return nullptr;
      }
      std::vector<int16_t> s;
      if (bits == 16) {
        s.resize(size / 2);
        if constexpr (std::endian::native == std::endian::little) {
          std::memcpy(s.data(), b.data() + body, s.size() * 2);  // the file's order already
        } else {
          for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(U16(b, body + i * 2));
        }
      } else {
        s.resize(size);
        // 8-bit samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512.
        for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>((static_cast<int>(static_cast<unsigned char>(b[body + i])) - 128) << 8);
      }
      return FromSamples(name, rate, channels, std::move(s));
    }
    // A 5-byte body moves on by 6, past its padding byte.
    pos = body + size + (size & 1);  // chunks are padded to even sizes
  }
  error = haveFmt ? "no data chunk" : "no fmt chunk";
  return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::Find(const std::string& name) {
  AudioModule::Install();
  auto& cache = Cache();
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  std::shared_ptr<AudioClip> clip;
  if (name.empty()) {
    // No clip set: nothing to play and nothing worth a line.
  } else if (!PlainName(name)) {
    Debug::LogError("audio: clip name '" + name + "' is not a plain file name; it plays nothing");
  } else {
    const std::string path = Assets::Path("sounds/" + name + ".wav");
    std::string bytes, error;
    if (!Assets::ReadFile(path, bytes))
      Debug::LogError("audio: no clip '" + name + "' (looked for " + path + "); it plays nothing");
    else if (!(clip = FromWav(name, bytes, error)))
      Debug::LogError("audio: clip '" + name + "' (" + path + "): " + error + "; it plays nothing");
  }
  // Null is stored too, so a missing or broken clip is logged once per name until ClearCache.
  cache[name] = clip;
  return clip;
}

void AudioClip::ClearCache() { Cache().clear(); }

AudioClip::Playback AudioClip::PlaybackAt(float pitch, int outRate, int outChannels) const {
  pitch = std::clamp(std::isfinite(pitch) ? pitch : 1.0f, kMinPitch, kMaxPitch);
  Playback p;
  // A plain pointer: the clip must outlive the Playback.
  p.clip_ = this;
  p.outChannels_ = std::clamp(outChannels, 1, 2);
  outRate = std::max(1, outRate);
  // Source frames advanced per output frame: the pitch speeds playback up,
  // the rate ratio matches the device.
  const double speed = std::lround(pitch * 1000.0f) / 1000.0;
  // A 22050 Hz clip on a 44100 Hz device has a step of 0.5 at pitch 1, so 22050 frames become
  // 44100; at pitch 2 the step is 1 and 22050 come out. The speed is rounded to thousandths, like
  // the key in Resampled, so pitches that share a key sound the same.
  p.step_ = speed * frequency_ / outRate;
  p.frames_ = std::max(0LL, static_cast<long long>(std::floor(samples() * static_cast<double>(outRate) / (frequency_ * speed))));
  return p;
}

// Both from and count are in output frames, so out needs room for count times the output channels.
// Past the end nothing is written, and the rest of the buffer keeps its old content.
void AudioClip::Playback::Read(long long from, size_t count, int16_t* out) const {
  if (!clip_ || from < 0 || from >= frames_) return;
  const long long end = std::min(frames_, from + static_cast<long long>(count));
  const std::vector<int16_t>& data = clip_->data_;
  const int inFrames = clip_->samples(), inChannels = clip_->channels_;
  auto at = [&](int frame, int ch) -> double {
    // Interpolation asks for the frame after the last one, which repeats the last. The channel
    // limit below lets a mono clip feed both stereo outputs.
    frame = std::min(frame, inFrames - 1);
    return data[static_cast<size_t>(frame) * static_cast<size_t>(inChannels) + static_cast<size_t>(std::min(ch, inChannels - 1))];
  };
  for (long long i = from; i < end; ++i) {
    // The position comes from i and is not summed up, so reading in blocks gives the same samples
    // as one long read. With a step of 0.5, frame 3 lies at 1.5, halfway between source frames 1
    // and 2.
    const double src = i * step_;
    const int i0 = static_cast<int>(src);
    const double t = src - i0;
    for (int ch = 0; ch < outChannels_; ++ch) {
      double v;
      // Stereo to mono takes the mean of both channels: 1000 and 3000 give 2000.
      if (inChannels == 2 && outChannels_ == 1)
        v = 0.5 * ((at(i0, 0) + at(i0, 1)) * (1 - t) + (at(i0 + 1, 0) + at(i0 + 1, 1)) * t);
      else
        v = at(i0, ch) * (1 - t) + at(i0 + 1, ch) * t;
      *out++ = static_cast<int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
    }
  }
}

const std::vector<int16_t>& AudioClip::Resampled(float pitch, int outRate, int outChannels) {
  const Playback p = PlaybackAt(pitch, outRate, outChannels);
  pitch = std::clamp(std::isfinite(pitch) ? pitch : 1.0f, kMinPitch, kMaxPitch);
  // Uses the limits of PlaybackAt, so equal output shares one entry: pitch 1.0001 and 1 both give
  // 1000.
  auto key = std::make_tuple(static_cast<int>(std::lround(pitch * 1000.0f)), std::max(1, outRate), p.channels());
  if (auto it = resampled_.find(key); it != resampled_.end()) return it->second;
  std::vector<int16_t> out(static_cast<size_t>(p.frames()) * static_cast<size_t>(p.channels()));
  p.Read(0, static_cast<size_t>(p.frames()), out.data());
  return resampled_.emplace(key, std::move(out)).first->second;
}

// Failures here are neither logged nor stored, so a later Find tries again and reports them.
void AudioClip::Preload(const std::string& name) {
  AudioModule::Install();
  auto& cache = Cache();
  if (name.empty() || !PlainName(name) || cache.count(name)) return;
  std::string bytes, error;
  if (!Assets::ReadFile(Assets::Path("sounds/" + name + ".wav"), bytes)) return;
  if (auto clip = FromWav(name, bytes, error)) cache[name] = std::move(clip);
}

}  // namespace Arena
