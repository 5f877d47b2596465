// The arena program: parses the command line and runs the game.
#include <cstdio>

#include "launcher/CommandLine.h"
#include "launcher/Runner.h"

int main(int argc, char** argv) {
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
  return Arena::RunGame(*options);
}
