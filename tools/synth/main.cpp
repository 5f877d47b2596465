// arena_synth: writes the game's sounds as mono 16-bit 44.1 kHz WAV files.
//
//   arena_synth --out DIR [NAME...]   every sound, or only the named ones
//   arena_synth --list                the names, one per line, with seconds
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
int Usage() {
  std::fprintf(stderr, "usage: arena_synth --out DIR [NAME...] | --list\n");
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  std::string out;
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
    std::string error;
    if (!Synth::WriteWav(out + "/" + s->name + ".wav", b, Synth::kRate, error)) {
      std::fprintf(stderr, "arena_synth: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
