// arena_synth: writes the game's sounds as mono 16-bit 44.1 kHz WAV files.
//
//   arena_synth --out DIR [--rate R] [NAME...]   every sound, or only the named ones
//   arena_synth --list                           the names, one per line, with seconds
//
// --rate 22050 or 11025 writes the clips at a half or a quarter of the rate
// (low-passed, then every 2nd or 4th sample): the browser build packs them so,
// a smaller download; the mixer resamples any rate to the device's.
//
// Exit 0 on success, 1 when a file cannot be written, 2 on bad arguments.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Sounds.h"
#include "Wav.h"

namespace {
// Halves the rate: a [1 2 1]/4 low-pass, then every second sample.
Synth::Buffer Halve(const Synth::Buffer& in) {
  Synth::Buffer out((in.size() + 1) / 2);
  for (size_t i = 0; i < out.size(); ++i) {
    const size_t c = 2 * i;
    const float left = c > 0 ? in[c - 1] : in[c];
    const float right = c + 1 < in.size() ? in[c + 1] : in[c];
    out[i] = 0.25f * left + 0.5f * in[c] + 0.25f * right;
  }
  return out;
}

int Usage() {
  std::fprintf(stderr, "usage: arena_synth --out DIR [--rate 44100|22050|11025] [NAME...] | --list\n");
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  std::string out;
  int rate = Synth::kRate;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--list") {
      for (const auto& s : Synth::Sounds()) std::printf("%s %g%s\n", s.name, s.seconds, s.loop ? " loop" : "");
      return 0;
    }
    if (a == "--out") {
      if (++i >= argc) return Usage();
      out = argv[i];
    } else if (a == "--rate") {
      if (++i >= argc) return Usage();
      const std::string r = argv[i];
      if (r != "44100" && r != "22050" && r != "11025") return Usage();
      rate = std::stoi(r);
    } else if (!a.empty() && a[0] == '-') {
      return Usage();
    } else {
      names.push_back(a);
    }
  }
  if (out.empty()) return Usage();

  std::vector<const Synth::SoundDef*> todo;
  for (const std::string& n : names) {
    const Synth::SoundDef* found = nullptr;
    for (const auto& s : Synth::Sounds())
      if (n == s.name) found = &s;
    if (!found) {
      std::fprintf(stderr, "arena_synth: no sound called '%s' (see --list)\n", n.c_str());
      return 2;
    }
    todo.push_back(found);
  }
  if (names.empty())
    for (const auto& s : Synth::Sounds()) todo.push_back(&s);

  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "arena_synth: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }
  for (const Synth::SoundDef* s : todo) {
    Synth::Buffer b = s->make();
    const size_t want = static_cast<size_t>(std::lround(s->seconds * Synth::kRate));
    b.resize(want, 0.0f);
    for (int r = Synth::kRate; r > rate; r /= 2) b = Halve(b);
    std::string error;
    if (!Synth::WriteWav(out + "/" + s->name + ".wav", b, rate, error)) {
      std::fprintf(stderr, "arena_synth: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
