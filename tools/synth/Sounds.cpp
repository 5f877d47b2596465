/*
 * Renders the game's music and effects as sample buffers. Each sound function starts from silence,
 * layers notes, bells, noise and drums at times given in seconds, and ends by scaling to its own
 * peak; many fade out before that, and the two pieces of music fold their tail back to the start
 * instead. Noise generators are local with fixed seeds, so no sound affects another. Sounds()
 * lists the functions by name without running them.
 */
#include "Sounds.h"

#include <cmath>

namespace Synth {

namespace {

// beat is the start, counted from the beginning of the piece, and beats the length; both become
// seconds when multiplied by the seconds per beat.
struct Note {
  double beat, beats;
  int midi;
};

// ----- music ------------------------------------------------------------------

// Match music: C major, I-V-vi-IV, 128 BPM, 8 bars (15 s), bright square lead
// over driving eighth-note bass and four-on-the-floor drums.
Buffer Bgm() {
  const double beat = 60.0 / 128.0;
  const double loop = 32 * beat;
  // The extra 2 s catches what rings past the loop: the last lead note ends its release at about
  // 15.003 s, and Mix would drop that part.
  Buffer b = Silence(loop + 2.0);
  Noise n(128);
  // roots and triads are both indexed by bar and must agree on the chord. The last two bars are F
  // and G, so the G leads back to the C of bar 0.
  const int roots[8] = {48, 43, 45, 41, 48, 43, 41, 43};
  const int triads[8][3] = {{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}, {53, 57, 60}, {55, 59, 62}};
  const Note lead[] = {
      {0, 1, 76},    {1, .5, 79},   {1.5, .5, 76}, {2, 1, 74},    {3, 1, 72},                                  // C
      {4, 1, 74},    {5, .5, 71},   {5.5, .5, 74}, {6, 1.5, 79},                                               // G
      {8, .5, 72},   {8.5, .5, 76}, {9, 1, 81},    {10, .5, 79},  {10.5, .5, 76}, {11, 1, 72},                 // Am
      {12, 1, 77},   {13, .5, 76},  {13.5, .5, 74}, {14, 1, 72},  {15, 1, 69},                                 // F
      {16, .5, 76},  {16.5, .5, 76}, {17, 1, 79},  {18, 1, 84},   {19, .5, 83},  {19.5, .5, 81},               // C
      {20, 1.5, 79}, {21.5, .5, 74}, {22, 1, 71},  {23, 1, 74},                                                // G
      {24, 1, 81},   {25, .5, 79},  {25.5, .5, 77}, {26, 1, 76},  {27, 1, 74},                                 // F
      {28, .5, 74},  {28.5, .5, 76}, {29, .5, 77}, {29.5, .5, 74}, {30, 1, 71},   {31, 1, 67},                 // G
  };
  const Envelope leadEnv{0.005, 0.08, 0.6, 0.05};
  for (const Note& t : lead) {
    // Notes are held for 0.9 of their length, so the gain dips between repeated pitches such as
    // the two 76s at beats 16 and 16.5.
    AddNote(b, t.beat * beat, t.beats * beat * 0.9, NoteHz(t.midi), Wave::Square, 0.11, leadEnv, 0.08);
    AddNote(b, t.beat * beat, t.beats * beat * 0.9, NoteHz(t.midi - 12), Wave::Triangle, 0.10, leadEnv);
  }
  const Envelope bassEnv{0.003, 0.1, 0.5, 0.03};
  const Envelope stabEnv{0.003, 0.06, 0.3, 0.04};
  // Semitones above the bar's root, one per eighth note: in bar 0 the seventh is 48 + 7 = 55, a G.
  const int bassPattern[8] = {0, 0, 12, 0, 0, 12, 7, 12};
  for (int bar = 0; bar < 8; ++bar) {
    const double t0 = bar * 4 * beat;
    for (int e = 0; e < 8; ++e) {
      const double hz = NoteHz(roots[bar] + bassPattern[e]);
      AddNote(b, t0 + e * beat / 2, beat / 2 * 0.8, hz, Wave::Saw, 0.10, bassEnv);
      AddNote(b, t0 + e * beat / 2, beat / 2 * 0.8, hz, Wave::Sine, 0.16, bassEnv);
    }
    for (int k = 0; k < 4; ++k)
      for (int m : triads[bar]) AddNote(b, t0 + (k + 0.5) * beat, beat * 0.25, NoteHz(m), Wave::Triangle, 0.05, stabEnv);
    for (int k = 0; k < 4; ++k) {
      AddKick(b, t0 + k * beat, 0.55);
      // Snares and hats draw from the same n, so adding or removing one changes the noise of the
      // hits after it.
      if (k % 2 == 1) AddSnare(b, n, t0 + k * beat, 0.30);
      AddHat(b, n, t0 + k * beat, 0.06);
      AddHat(b, n, t0 + (k + 0.5) * beat, 0.14);
    }
  }
  FoldTail(b, loop);
  Normalize(b, 0.8f);
  return b;
}

// Menu music: F major, I-V-vi-IV, 120 BPM, 8 bars (16 s), soft triangle
// melody with bell sparkle, warm pad, walking quarter-note bass, light drums.
Buffer Bgm2() {
  const double beat = 0.5;
  const double loop = 32 * beat;
  Buffer b = Silence(loop + 2.5);
  Noise n(120);
  const int roots[8] = {41, 48, 50, 46, 41, 48, 50, 48};
  const int triads[8][3] = {{65, 69, 72}, {60, 64, 67}, {62, 65, 69}, {58, 62, 65}, {65, 69, 72}, {60, 64, 67}, {62, 65, 69}, {60, 64, 67}};
  const Note lead[] = {
      {0, 1.5, 69},  {1.5, .5, 72},  {2, 2, 77},                    // F
      {4, 1, 76},    {5, 1, 74},     {6, 2, 72},                    // C
      {8, 1.5, 74},  {9.5, .5, 77},  {10, 1, 81},  {11, 1, 79},     // Dm
      {12, 2, 77},   {14, 1, 74},    {15, 1, 72},                   // Bb
      {16, 1, 69},   {17, 1, 72},    {18, 1, 77},  {19, 1, 81},     // F
      {20, 1.5, 79}, {21.5, .5, 76}, {22, 2, 72},                   // C
      {24, 1, 77},   {25, 1, 76},    {26, 1, 74},  {27, 1, 69},     // Dm
      {28, 2, 70},   {30, 2, 72},                                   // C
  };
  const Envelope leadEnv{0.01, 0.2, 0.55, 0.15};
  for (const Note& t : lead) {
    AddNote(b, t.beat * beat, t.beats * beat * 0.92, NoteHz(t.midi), Wave::Triangle, 0.22, leadEnv, 0.12);
    AddBell(b, t.beat * beat, NoteHz(t.midi + 12), 0.04, 0.15);
  }
  const Envelope padEnv{0.35, 0.3, 0.8, 0.35};
  const Envelope bassEnv{0.005, 0.15, 0.6, 0.06};
  const int walk[4] = {0, 0, 7, 12};
  for (int bar = 0; bar < 8; ++bar) {
    const double t0 = bar * 4 * beat;
    // 1.65 s plus the 0.35 s release makes exactly one 2 s bar, so each chord has died away as the
    // next begins. Change this 0.35 and padEnv's release together.
    for (int m : triads[bar]) AddNote(b, t0, 4 * beat - 0.35, NoteHz(m), Wave::Sine, 0.05, padEnv);
    for (int k = 0; k < 4; ++k) AddNote(b, t0 + k * beat, beat * 0.85, NoteHz(roots[bar] + walk[k]), Wave::Triangle, 0.24, bassEnv);
    for (int k = 0; k < 4; ++k) {
      if (k % 2 == 0) AddKick(b, t0 + k * beat, 0.45);
      if (k % 2 == 1) AddSnare(b, n, t0 + k * beat, 0.14);
      AddHat(b, n, t0 + (k + 0.5) * beat, 0.07, 0.025);
    }
  }
  FoldTail(b, loop);
  Normalize(b, 0.75f);
  return b;
}

// Scene opener: a short bright chord that blooms and fades, with a rolled bell arpeggio.
Buffer Theme() {
  Buffer b = Silence(2.5);
  const Envelope pad{0.4, 0.4, 0.7, 0.7};
  for (int m : {60, 64, 67, 72}) AddNote(b, 0.0, 1.6, NoteHz(m), Wave::Sine, 0.12, pad, 0.05);
  const int bells[] = {79, 84, 88, 91};
  for (int i = 0; i < 4; ++i) AddBell(b, 0.1 + 0.15 * i, NoteHz(bells[i]), 0.25, 0.35);
  // The last bell starts at 0.55 s and would ring to 2.65 s; the fade brings it to zero at the
  // buffer's end, where the cut could click.
  FadeOut(b, 0.3);
  Normalize(b, 0.7f);
  return b;
}

// ----- effects ----------------------------------------------------------------

// Ball on floor or target: a falling thump with a short contact click.
Buffer Ball() {
  Buffer b = Silence(0.25);
  Noise n(7);
  // With sustain 0 the decay does the shaping: the thump is almost silent when its 0.2 s are up,
  // so the release hardly matters.
  AddGlide(b, 0.0, 0.2, 210, 85, Wave::Sine, 1.0, Envelope{0.001, 0.2, 0.0, 0.03});
  AddNoiseSweep(b, n, 0.0, 0.015, 2200, 800, 1.0, 0.6, Envelope{0.0005, 0.015, 0.0, 0.002});
  Normalize(b, 0.85f);
  return b;
}

// The throw: air rushing past, rising in pitch.
Buffer Whoosh() {
  Buffer b = Silence(0.5);
  Noise n(11);
  // Attack and decay fill the 0.45 s exactly: loudest at 0.25 s, with the centre near 1040 Hz,
  // then down to silence as it reaches 2800.
  AddNoiseSweep(b, n, 0.0, 0.45, 300, 2800, 2.0, 1.0, Envelope{0.25, 0.2, 0.0, 0.05});
  Normalize(b, 0.8f);
  return b;
}

// Any score: a quick rising arpeggio of bells.
Buffer Perfect() {
  Buffer b = Silence(1.2);
  const int notes[] = {84, 88, 91, 96};
  // Each bell lasts 1.32 s, longer than the buffer, so all four ring together and need the fade
  // below.
  for (int i = 0; i < 4; ++i) AddBell(b, 0.07 * i, NoteHz(notes[i]), 0.5, 0.22);
  FadeOut(b, 0.25);
  Normalize(b, 0.8f);
  return b;
}

// One bright bell strike (player scores, reward counter steps).
Buffer Ding() {
  Buffer b = Silence(0.8);
  AddBell(b, 0.0, NoteHz(88), 1.0, 0.18);
  FadeOut(b, 0.1);
  Normalize(b, 0.8f);
  return b;
}

// Applause: many hand claps, thinning out.
Buffer Clap() {
  Buffer b = Silence(1.5);
  Noise n(21);
  for (int i = 0; i < 70; ++i) {
    // The power pulls claps toward the start: a draw of 0.5 gives 0.33 * 1.3, about 0.43 s. The
    // latest, at 1.3 s, still fits the buffer.
    const double t = std::pow(n.Range(0, 1), 1.6) * 1.3;
    AddClap(b, n, t, n.Range(0.3, 1.0));
  }
  FadeOut(b, 0.4);
  Normalize(b, 0.85f);
  return b;
}

// The crowd cheers a win: a roar of voices gliding up, with applause.
Buffer Cheer() {
  Buffer b = Silence(3.0);
  Noise n(33);
  AddNoiseSweep(b, n, 0.0, 2.2, 650, 1100, 0.8, 0.5, Envelope{0.25, 0.3, 0.7, 0.8});
  AddNoiseSweep(b, n, 0.05, 2.1, 1800, 2400, 1.2, 0.25, Envelope{0.3, 0.3, 0.6, 0.7});
  for (int v = 0; v < 24; ++v) {
    // Drawn once and kept, because the glide's end is a multiple of it: 300 Hz with 1.5 rises to
    // 450.
    const double hz0 = n.Range(220, 420);
    AddGlide(b, n.Range(0, 0.5), n.Range(0.6, 1.4), hz0, hz0 * n.Range(1.3, 1.6), Wave::Triangle, 0.05, Envelope{0.08, 0.3, 0.6, 0.3});
  }
  for (int i = 0; i < 40; ++i) AddClap(b, n, n.Range(0.1, 2.5), n.Range(0.2, 0.6));
  FadeOut(b, 0.8);
  Normalize(b, 0.85f);
  return b;
}

// Win jingle: a major arpeggio up into a held chord.
Buffer Win() {
  Buffer b = Silence(1.8);
  const Envelope e{0.004, 0.06, 0.7, 0.05};
  const int run[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) {
    // Each step lasts 0.11 s plus 0.05 s of release, longer than the 0.13 s spacing, so the notes
    // join up; the last dies out at 0.55 s, just as the chord enters.
    AddNote(b, 0.13 * i, 0.11, NoteHz(run[i]), Wave::Square, 0.22, e);
    AddNote(b, 0.13 * i, 0.11, NoteHz(run[i] - 12), Wave::Triangle, 0.18, e);
  }
  const Envelope hold{0.01, 0.3, 0.5, 0.3};
  for (int m : {84, 88, 91}) AddNote(b, 0.55, 0.8, NoteHz(m), Wave::Square, 0.09, hold, 0.1);
  AddNote(b, 0.55, 0.8, NoteHz(60), Wave::Triangle, 0.25, hold);
  AddBell(b, 0.55, NoteHz(96), 0.2, 0.3);
  FadeOut(b, 0.15);
  Normalize(b, 0.8f);
  return b;
}

// Fail jingle: three sinking notes and a long wobbling last one.
Buffer Lose() {
  Buffer b = Silence(2.0);
  const Envelope e{0.01, 0.1, 0.7, 0.05};
  const int notes[] = {67, 66, 65};
  for (int i = 0; i < 3; ++i) {
    AddNote(b, 0.35 * i, 0.3, NoteHz(notes[i]), Wave::Triangle, 0.35, e);
    AddNote(b, 0.35 * i, 0.3, NoteHz(notes[i]), Wave::Square, 0.08, e);
  }
  const Envelope last{0.01, 0.2, 0.7, 0.1};
  // Vibrato of 0.45 swings almost half a semitone each way; both layers need the same value to
  // stay in tune.
  AddNote(b, 1.05, 0.8, NoteHz(64), Wave::Triangle, 0.35, last, 0.45);
  AddNote(b, 1.05, 0.8, NoteHz(64), Wave::Square, 0.08, last, 0.45);
  FadeOut(b, 0.05);
  Normalize(b, 0.8f);
  return b;
}

// Button press: a tiny bright tick.
Buffer Click() {
  Buffer b = Silence(0.06);
  Noise n(3);
  // Over by 0.045 s, inside the buffer, so no fade is needed.
  AddNote(b, 0.0, 0.04, 1800, Wave::Sine, 1.0, Envelope{0.0005, 0.035, 0.0, 0.005});
  AddNoiseSweep(b, n, 0.0, 0.004, 4000, 3000, 1.0, 0.4, Envelope{0.0002, 0.004, 0.0, 0.001});
  Normalize(b, 0.7f);
  return b;
}

// A new continent opens: a rising rush into a bell chord.
Buffer UnLock() {
  Buffer b = Silence(1.6);
  Noise n(5);
  // The rush peaks at 0.5 s and is nearly gone by 0.6 s, so it overlaps the bells and chord that
  // enter at 0.55 s.
  AddNoiseSweep(b, n, 0.0, 0.6, 400, 5000, 2.5, 0.6, Envelope{0.5, 0.1, 0.0, 0.02});
  const int bells[] = {79, 84, 88, 91, 96};
  for (int i = 0; i < 5; ++i) AddBell(b, 0.55 + 0.05 * i, NoteHz(bells[i]), 0.35, 0.3);
  const Envelope stab{0.005, 0.2, 0.4, 0.2};
  for (int m : {60, 64, 67}) AddNote(b, 0.55, 0.4, NoteHz(m), Wave::Square, 0.07, stab);
  FadeOut(b, 0.3);
  Normalize(b, 0.8f);
  return b;
}

// The ranking list scrolling: a ticking loop, ten ticks a second.
Buffer AddScore() {
  Buffer b = Silence(1.0);
  const Envelope tick{0.0005, 0.012, 0.0, 0.003};
  for (int i = 0; i < 10; ++i) {
    // The last tick starts at 0.9 s and is over by 0.915 s, so the loop restarts 0.1 s after it
    // and the ticking stays even with nothing to fold.
    AddNote(b, 0.1 * i, 0.012, 2400, Wave::Sine, 0.8, tick);
    AddNote(b, 0.1 * i, 0.012, 1200, Wave::Square, 0.15, tick);
  }
  Normalize(b, 0.6f);
  return b;
}

// Gold paid out: the classic two-note coin, twice.
Buffer Coins() {
  Buffer b = Silence(0.7);
  const Envelope a{0.002, 0.02, 0.8, 0.01};
  const Envelope c{0.002, 0.3, 0.0, 0.02};
  for (int r = 0; r < 2; ++r) {
    const double t = 0.18 * r;
    // The second coin is quieter and starts at 0.18 s, while the first one's long note, which runs
    // to 0.39 s, still rings.
    const double g = r == 0 ? 0.3 : 0.18;
    AddNote(b, t, 0.07, NoteHz(83), Wave::Square, g, a);
    AddNote(b, t + 0.07, 0.3, NoteHz(88), Wave::Square, g, c);
  }
  AddBell(b, 0.07, NoteHz(100), 0.05, 0.1);
  FadeOut(b, 0.1);
  Normalize(b, 0.75f);
  return b;
}

}  // namespace

const std::vector<SoundDef>& Sounds() {
  // Built on the first call and kept from then on, so the reference stays valid. The number
  // matches the length of the buffer the function returns, so change both together: Bgm gives 15 s
  // after folding, not 17.
  static const std::vector<SoundDef> all = {
      {"Theme", 2.5, false, Theme},     {"BGM", 15.0, true, Bgm},         {"BGM2", 16.0, true, Bgm2},
      {"Ball", 0.25, false, Ball},      {"Whoosh", 0.5, false, Whoosh},   {"Perfect", 1.2, false, Perfect},
      {"Clap", 1.5, false, Clap},       {"Ding", 0.8, false, Ding},       {"Cheer", 3.0, false, Cheer},
      {"Win", 1.8, false, Win},         {"Lose", 2.0, false, Lose},       {"Click", 0.06, false, Click},
      {"UnLock", 1.6, false, UnLock},   {"AddScore", 1.0, true, AddScore}, {"Coins", 0.7, false, Coins},
  };
  return all;
}

}  // namespace Synth
