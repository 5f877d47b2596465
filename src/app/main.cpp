// The arena program: parses the command line and runs the game.
#include <cstdio>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "launcher/CommandLine.h"
#include "launcher/Runner.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // Loading a scene makes a few hundred thousand small objects and some large
  // buffers (file texts, parsed documents): let the heap grow in big steps and
  // keep the large blocks in it, instead of a system call (and fresh zeroed
  // pages) for each step and each block.
  mallopt(M_TOP_PAD, 16 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
  // Mesa's GL drivers (a software one under xvfb, most Linux GPUs) may run
  // the driver's work on a thread of their own: the game's thread then only
  // hands over the calls. Set before any thread starts; a value the player
  // set stays.
  setenv("mesa_glthread", "true", 0);
  std::string error;
  auto options = Arena::ParseCommandLine(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "arena: %s\n%s", error.c_str(), Arena::UsageText());
    return 2;
  }
  if (options->help) {
    std::fputs(Arena::UsageText(), stdout);
    return 0;
  }
  if (options->version) {
    std::fputs(Arena::VersionText(), stdout);
    return 0;
  }
  return Arena::RunGame(*options);
}
