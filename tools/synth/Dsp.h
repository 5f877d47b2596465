#pragma once
// Small building blocks for the game's sounds: oscillators, envelopes,
// filters, noise, drums and a note sequencer. Everything is mono float at
// kRate and fully deterministic (noise comes from a seeded generator).

#include <cstdint>
#include <vector>

namespace Synth {

inline constexpr int kRate = 44100;
using Buffer = std::vector<float>;

/// A buffer of the given length in seconds, silent.
Buffer Silence(double seconds);
/// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double NoteHz(double midi);

/// xorshift noise, the same sequence for the same seed.
class Noise {
 public:
  explicit Noise(uint32_t seed) : s_(seed ? seed : 1) {}
  /// Uniform in [-1, 1].
  float Next();
  /// Uniform in [lo, hi].
  double Range(double lo, double hi);

 private:
  uint32_t s_;
};

enum class Wave { Sine, Triangle, Square, Saw };

/// Attack / decay / sustain level / release, seconds (release after the note ends).
struct Envelope {
  double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.05;
  /// Gain at t seconds into a note held for length seconds.
  double At(double t, double length) const;
  double Tail() const { return release; }
};

/// Adds a note: wave at hz, amplitude amp, from start for length seconds
/// (plus the release). vibrato: depth in semitones at 5.5 Hz.
void AddNote(Buffer& b, double start, double length, double hz, Wave w, double amp, const Envelope& env, double vibrato = 0.0);
/// A glide from hz0 to hz1 (exponential), with envelope.
void AddGlide(Buffer& b, double start, double length, double hz0, double hz1, Wave w, double amp, const Envelope& env);
/// A struck bell: inharmonic sine partials with their own decays.
void AddBell(Buffer& b, double start, double hz, double amp, double decay);

/// State-variable filter, one sample at a time.
class Svf {
 public:
  /// cutoff in Hz, q about 0.5 (soft) to 10 (ringing).
  void Set(double cutoff, double q);
  /// Returns low-, band- and high-pass outputs through the references.
  void Step(float in, float& low, float& band, float& high);

 private:
  double f_ = 0.1, q_ = 1.0, low_ = 0, band_ = 0;
};

/// Adds band-passed noise from start for length seconds; the centre moves
/// from hz0 to hz1; gain follows env.
void AddNoiseSweep(Buffer& b, Noise& n, double start, double length, double hz0, double hz1, double q, double amp, const Envelope& env);

// Drums, placed at start seconds.
void AddKick(Buffer& b, double start, double amp);
void AddSnare(Buffer& b, Noise& n, double start, double amp);
void AddHat(Buffer& b, Noise& n, double start, double amp, double decay = 0.035);
void AddClap(Buffer& b, Noise& n, double start, double amp);

/// Scales so the loudest sample is peak.
void Normalize(Buffer& b, float peak);
/// Fades the last seconds out (linear).
void FadeOut(Buffer& b, double seconds);
/// Makes a loop: what rings past loopSeconds is added to the beginning, and
/// the buffer is cut to loopSeconds.
void FoldTail(Buffer& b, double loopSeconds);

}  // namespace Synth
