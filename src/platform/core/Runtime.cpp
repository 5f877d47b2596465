#include "platform/core/Runtime.h"

#include <cstdlib>
#include <filesystem>

#include "platform/core/Xdg.h"

namespace Arena::Runtime {

namespace {
bool g_headless = true;
bool g_quit = false;
bool g_autoplay = false;
float g_autoplaySkill = -1.0f;
}  // namespace

bool Headless() { return g_headless; }
void SetHeadless(bool on) { g_headless = on; }
bool Autoplay() { return g_autoplay; }
void SetAutoplay(bool on) { g_autoplay = on; }
float AutoplaySkill() { return g_autoplaySkill; }
void SetAutoplaySkill(float skill) { g_autoplaySkill = skill; }
void Quit() { g_quit = true; }
bool QuitRequested() { return g_quit; }
void ClearQuit() { g_quit = false; }

std::string DataDir() {
  namespace fs = std::filesystem;
  const fs::path dir = Xdg::AppDataDir();
  std::error_code ec;
  fs::create_directories(dir, ec);
  return dir.string();
}

}  // namespace Arena::Runtime
