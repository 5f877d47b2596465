/*
 * Reads the app's identity from settings, chooses the data folder and starts the system opener for
 * web addresses. OpenURL vets the address and traces a masked form before it decides whether to
 * launch anything, so refused addresses leave no trace entry. The folder override, the opener
 * switch and the list of started processes are shared by the whole process.
 */
#include "platform/web/Application.h"

#if defined(__EMSCRIPTEN__)
#include "platform/browser/Browser.h"
#endif

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/Runtime.h"
#include "platform/settings/Settings.h"
#include "platform/trace/Trace.h"
#include "platform/web/WebUrl.h"

extern char** environ;

namespace Arena {

namespace {
std::string g_dataDir;
bool g_opener = true;
std::vector<pid_t> g_children;

// Openers hand the address to a browser and exit; collect them so none is left a zombie.
void ReapChildren() {
  std::vector<pid_t> running;
  // With WNOHANG, waitpid gives 0 while a child still runs. A pid (now collected) or -1 drops the
  // entry, so a finished pid is not waited on again after the system may have reused it.
  for (pid_t p : g_children) {
    int status = 0;
    if (waitpid(p, &status, WNOHANG) == 0) running.push_back(p);
  }
  g_children = std::move(running);
}
}  // namespace

std::string Application::productName() { return Settings::GetString("app.product_name"); }
std::string Application::version() { return Settings::GetString("app.version"); }
std::string Application::identifier() { return Settings::GetString("app.identifier"); }

std::string Application::persistentDataPath() {
  if (!g_dataDir.empty()) return g_dataDir;
  // A variable that is set but empty counts as unset.
  if (const char* d = std::getenv("ARENA_DATA_DIR"); d && *d) return d;
  return Runtime::DataDir();
}

void Application::SetPersistentDataPath(const std::string& dir) { g_dataDir = dir; }

void Application::SetSystemOpener(bool on) { g_opener = on; }
bool Application::systemOpener() { return g_opener; }

bool Application::OpenURL(const std::string& address) {
  std::string why;
  if (!WebUrl::IsWebAddress(address, &why)) {
    Debug::LogWarning("open url: refused (" + why + ")");
    return false;
  }
  Trace::Write("open_url", {{"url", WebUrl::Masked(address)}});
  // Headless runs and tests never start a browser.
  if (Runtime::Headless() || !g_opener) return true;
#if defined(__EMSCRIPTEN__)
  // In the browser build the page opens it in a new tab (noopener).
  return Browser::OpenInNewTab(address);
#endif
  ReapChildren();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These actions run in the child only, so the opener cannot read the game's input or write into
  // its output.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::string program = "xdg-open";
  // The array borrows both strings, which outlive the spawn call. The address stays one argument,
  // so an & in its query needs no quoting.
  std::vector<char*> argv = {program.data(), const_cast<char*>(address.c_str()), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The spawn call returns its error number directly. Zero means the opener started, not that a
  // page was shown.
  if (rc != 0) {
    Debug::LogError("open url: could not run xdg-open");
    return false;
  }
  g_children.push_back(pid);
  return true;
}

}  // namespace Arena
