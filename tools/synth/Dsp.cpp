/*
 * Builds sounds by summing voices into one sample buffer. Each Add function turns its start time
 * into a sample index, runs its own clock from zero and hands its samples to Mix, which adds them
 * to what is there and drops those past the end, so voices may overlap or overrun. Callers size
 * the buffer first, add the voices, and run Normalize last, since folding and fading can change
 * the peak.
 */
#include "Dsp.h"

#include <algorithm>
#include <cmath>

namespace Synth {

namespace {
constexpr double kPi = 3.14159265358979323846;

// Rounds to the nearest sample and turns a negative time into 0, so a voice with a negative start
// is moved to the beginning, not cut.
size_t Index(double seconds) { return static_cast<size_t>(std::max(0.0, std::floor(seconds * kRate + 0.5))); }

void Mix(Buffer& b, size_t i, double v) {
  if (i < b.size()) b[i] += static_cast<float>(v);
}

// Phase counts cycles, not radians: 2.25 wraps to 0.25, where sine gives 1 and triangle 0.
double Osc(Wave w, double phase) {
  const double p = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine: return std::sin(2 * kPi * p);
    case Wave::Triangle: return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    case Wave::Square: return p < 0.5 ? 1.0 : -1.0;
    case Wave::Saw: return 2 * p - 1;
  }
  return 0;
}
}  // namespace

Buffer Silence(double seconds) { return Buffer(Index(seconds), 0.0f); }

double NoteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

float Noise::Next() {
  // A state of zero would stay zero for ever, which is why the constructor replaces a zero seed;
  // from other states these shifts never reach it.
  s_ ^= s_ << 13;
  s_ ^= s_ >> 17;
  s_ ^= s_ << 5;
  return static_cast<float>(s_ / 4294967295.0 * 2.0 - 1.0);
}

double Noise::Range(double lo, double hi) { return lo + (Next() * 0.5 + 0.5) * (hi - lo); }

double Envelope::At(double t, double length) const {
  if (t < 0) return 0;
  auto held = [&](double u) {
    if (u < attack) return u / attack;
    if (u < attack + decay) return 1.0 - (1.0 - sustain) * (u - attack) / decay;
    return sustain;
  };
  if (t < length) return held(t);
  if (release <= 0 || t >= length + release) return 0;
  // Release starts from the gain reached when the note ended: with attack 0.01, a 0.005 s note
  // fades from 0.5, not from the sustain level.
  return held(length) * (1.0 - (t - length) / release);
}

void AddNote(Buffer& b, double start, double length, double hz, Wave w, double amp, const Envelope& env, double vibrato) {
  const size_t i0 = Index(start);
  const size_t n = Index(length + env.Tail());
  double phase = 0;
  for (size_t k = 0; k < n; ++k) {
    const double t = static_cast<double>(k) / kRate;
    const double f = vibrato > 0 ? hz * std::pow(2.0, vibrato * std::sin(2 * kPi * 5.5 * t) / 12.0) : hz;
    Mix(b, i0 + k, amp * env.At(t, length) * Osc(w, phase));
    // Summing the phase, rather than computing f * t, keeps the wave unbroken while vibrato bends
    // f.
    phase += f / kRate;
  }
}

void AddGlide(Buffer& b, double start, double length, double hz0, double hz1, Wave w, double amp, const Envelope& env) {
  const size_t i0 = Index(start);
  const size_t n = Index(length + env.Tail());
  double phase = 0;
  for (size_t k = 0; k < n; ++k) {
    const double t = static_cast<double>(k) / kRate;
    // Stops at 1, so the release holds hz1. The pitch moves by equal ratios: 210 to 85 Hz passes
    // about 134 halfway. Both must be positive.
    const double u = std::min(1.0, t / length);
    const double f = hz0 * std::pow(hz1 / hz0, u);
    Mix(b, i0 + k, amp * env.At(t, length) * Osc(w, phase));
    phase += f / kRate;
  }
}

void AddBell(Buffer& b, double start, double hz, double amp, double decay) {
  // Partials of a small struck bar: the higher ones die sooner.
  struct Partial {
    double ratio, gain, decayScale;
  };
  const Partial parts[] = {{1.0, 1.0, 1.0}, {2.0, 0.35, 0.6}, {2.76, 0.3, 0.45}, {5.4, 0.12, 0.25}, {8.93, 0.06, 0.15}};
  const size_t i0 = Index(start);
  const size_t n = Index(decay * 6);
  for (const Partial& p : parts) {
    // Partials near or above half the sample rate would fold back as false tones. At 2637 Hz the
    // 8.93 partial is skipped.
    if (hz * p.ratio > kRate * 0.45) continue;
    for (size_t k = 0; k < n; ++k) {
      const double t = static_cast<double>(k) / kRate;
      const double attack = std::min(1.0, t / 0.002);
      Mix(b, i0 + k, amp * p.gain * attack * std::exp(-t / (decay * p.decayScale)) * std::sin(2 * kPi * hz * p.ratio * t));
    }
  }
}

void Svf::Set(double cutoff, double q) {
  // The cutoff is capped at 8820 Hz because this type of filter turns unstable as f_ grows. low_
  // and band_ are left alone, so a sweep can retune on each sample.
  f_ = 2.0 * std::sin(kPi * std::min(cutoff, kRate * 0.2) / kRate);
  q_ = 1.0 / std::max(0.5, q);
}

void Svf::Step(float in, float& low, float& band, float& high) {
  // band_ must be updated last: low_ and h both use its value from the previous sample.
  low_ += f_ * band_;
  const double h = in - low_ - q_ * band_;
  band_ += f_ * h;
  low = static_cast<float>(low_);
  band = static_cast<float>(band_);
  high = static_cast<float>(h);
}

void AddNoiseSweep(Buffer& b, Noise& n, double start, double length, double hz0, double hz1, double q, double amp, const Envelope& env) {
  Svf f;
  const size_t i0 = Index(start);
  const size_t count = Index(length + env.Tail());
  for (size_t k = 0; k < count; ++k) {
    const double t = static_cast<double>(k) / kRate;
    const double u = std::min(1.0, t / length);
    f.Set(hz0 * std::pow(hz1 / hz0, u), q);
    float lo, band, hi;
    // Draws from n once per sample, even past the buffer's end, so a changed length alters the
    // later noise from n.
    f.Step(n.Next(), lo, band, hi);
    Mix(b, i0 + k, amp * env.At(t, length) * band);
  }
}

void AddKick(Buffer& b, double start, double amp) {
  const size_t i0 = Index(start);
  const size_t n = Index(0.35);
  double phase = 0;
  for (size_t k = 0; k < n; ++k) {
    const double t = static_cast<double>(k) / kRate;
    const double f = 45 + 110 * std::exp(-t / 0.035);
    Mix(b, i0 + k, amp * std::exp(-t / 0.12) * std::sin(2 * kPi * phase));
    phase += f / kRate;
  }
}

void AddSnare(Buffer& b, Noise& n, double start, double amp) {
  const size_t i0 = Index(start);
  const size_t count = Index(0.25);
  Svf f;
  f.Set(3000, 0.7);
  for (size_t k = 0; k < count; ++k) {
    const double t = static_cast<double>(k) / kRate;
    float lo, band, hi;
    f.Step(n.Next(), lo, band, hi);
    const double tone = std::sin(2 * kPi * 190 * t) * std::exp(-t / 0.04);
    Mix(b, i0 + k, amp * (0.8 * hi * std::exp(-t / 0.07) + 0.5 * tone));
  }
}

void AddHat(Buffer& b, Noise& n, double start, double amp, double decay) {
  const size_t i0 = Index(start);
  const size_t count = Index(decay * 5);
  Svf f;
  f.Set(7500, 0.8);
  for (size_t k = 0; k < count; ++k) {
    const double t = static_cast<double>(k) / kRate;
    float lo, band, hi;
    f.Step(n.Next(), lo, band, hi);
    Mix(b, i0 + k, amp * hi * std::exp(-t / decay));
  }
}

void AddClap(Buffer& b, Noise& n, double start, double amp) {
  // A hand clap is a few bursts a few milliseconds apart, then a short tail.
  Svf f;
  f.Set(n.Range(1100, 1900), 1.5);
  const size_t i0 = Index(start);
  const size_t count = Index(0.12);
  for (size_t k = 0; k < count; ++k) {
    const double t = static_cast<double>(k) / kRate;
    // Three 9 ms cycles, each open for its first 4 ms: t = 0.010 is 1 ms into the second, so g is
    // about 0.61, while t = 0.005 is silent.
    const double burst = std::fmod(t, 0.009) < 0.004 && t < 0.027 ? 1.0 : 0.0;
    const double g = t < 0.027 ? burst * std::exp(-std::fmod(t, 0.009) / 0.002) : std::exp(-(t - 0.027) / 0.02);
    float lo, band, hi;
    f.Step(n.Next(), lo, band, hi);
    Mix(b, i0 + k, amp * g * band * 3.0);
  }
}

void Normalize(Buffer& b, float peak) {
  float m = 0;
  for (float v : b) m = std::max(m, std::fabs(v));
  if (m <= 0) return;
  const float s = peak / m;
  for (float& v : b) v *= s;
}

void FadeOut(Buffer& b, double seconds) {
  const size_t n = std::min(b.size(), Index(seconds));
  // Counts back from the end, so the last sample is multiplied by 0; with n = 0 the division is
  // never reached.
  for (size_t k = 0; k < n; ++k) b[b.size() - 1 - k] *= static_cast<float>(k) / static_cast<float>(n);
}

void FoldTail(Buffer& b, double loopSeconds) {
  const size_t n = Index(loopSeconds);
  if (b.size() <= n) {
    b.resize(n, 0.0f);
    return;
  }
  // With a 15 s loop, what sounds at 16.2 s is added at 1.2 s; the modulo wraps tails longer than
  // the loop.
  for (size_t k = n; k < b.size(); ++k) b[(k - n) % n] += b[k];
  b.resize(n);
}

}  // namespace Synth
