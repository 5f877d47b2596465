/*
 * Keeps the settings of this run, the request to quit and the first load failure in process-wide
 * variables behind plain getters and setters, and creates the player's data folder on request. The
 * quit flag is atomic, the others are ordinary variables.
 */
#include "platform/core/Runtime.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "platform/core/Xdg.h"

namespace Arena::Runtime {

namespace {
bool g_headless = true;
// Lock-free, so a signal handler may ask to quit.
std::atomic<bool> g_quit{false};
bool g_autoplay = false;
float g_autoplaySkill = -1.0f;
}  // namespace

bool Headless() { return g_headless; }
void SetHeadless(bool on) { g_headless = on; }
bool Autoplay() { return g_autoplay; }
void SetAutoplay(bool on) { g_autoplay = on; }
float AutoplaySkill() { return g_autoplaySkill; }
void SetAutoplaySkill(float skill) { g_autoplaySkill = skill; }
namespace {
std::string g_loadFailure;
}  // namespace

void FailLoad(const std::string& message) {
  // An empty message gets a default text, because an empty string means that nothing failed.
  if (g_loadFailure.empty()) g_loadFailure = message.empty() ? "a file failed to load" : message;
}
const std::string& LoadFailure() { return g_loadFailure; }
void ClearLoadFailure() { g_loadFailure.clear(); }

void Quit() { g_quit = true; }
bool QuitRequested() { return g_quit; }
void ClearQuit() { g_quit = false; }

std::string DataDir() {
  namespace fs = std::filesystem;
  const fs::path dir = Xdg::AppDataDir();
  std::error_code ec;
  // A failure goes into ec instead of being thrown, and the path is returned even then.
  fs::create_directories(dir, ec);
  return dir.string();
}

}  // namespace Arena::Runtime
