#include "platform/render/Window.h"

#include <SDL.h>

#include <chrono>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/render/GL.h"
#include "platform/render/Renderer.h"

namespace Arena {

namespace {
struct State {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool quit = false;
  bool externalPump = false;
  bool vsync = false;
  int drawW = 0, drawH = 0;
};
State& S() {
  static State s;
  return s;
}

// What opening gives before the window is taken over: the SDL window and
// its current context, or the lines saying why not.
struct Opened {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool vsync = false;
  std::vector<std::string> errors, warnings;
  double ms = 0;
};

double g_openMs = 0;  // how long the open of the window in use took

// SDL video, the window and its GL context; the caller logs out.errors and
// out.warnings.
void OpenSdlWindow(int width, int height, bool hidden, Opened& out) {
  const auto t0 = std::chrono::steady_clock::now();
  auto finish = [&] { out.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(); };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    out.errors.push_back(std::string("window: no display (") + SDL_GetError() + ")");
    return finish();
  }
  // Without a display SDL falls back to its offscreen driver: fine for a
  // hidden window (pictures only), useless for one the player should see.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!hidden && driver && std::string(driver) == "offscreen") {
    out.errors.push_back("window: no display to show the window on (use --headless, or run under xvfb-run)");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return finish();
  }
#if defined(__EMSCRIPTEN__)
  // The browser's WebGL 2 is OpenGL ES 3.0 (shaders: Shader.cpp's prelude).
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The scene is drawn into our own multisampled target and copied to the
  // window, so the window itself needs neither depth nor samples.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  out.window = SDL_CreateWindow("Arena", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!out.window) {
    out.errors.push_back(std::string("window: cannot create the window (") + SDL_GetError() + ")");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return finish();
  }
  SDL_SetWindowMinimumSize(out.window, Window::kAspectWidth / 4, Window::kAspectHeight / 4);
  out.context = SDL_GL_CreateContext(out.window);
  if (!out.context) {
    out.errors.push_back(std::string("window: no OpenGL 3.3 core context (") + SDL_GetError() + ")");
    SDL_DestroyWindow(out.window);
    out.window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return finish();
  }
  SDL_GL_MakeCurrent(out.window, out.context);
  out.vsync = SDL_GL_SetSwapInterval(1) == 0;
  if (!out.vsync) out.warnings.push_back("window: vsync is not available; frames are not paced by the display");
  finish();
}

// Makes the opened window the game's (GL functions, renderer, events,
// sizes), or logs why there is none. False when there is none.
bool TakeOver(Opened& o) {
  for (const std::string& w : o.warnings) Debug::LogWarning(w);
  for (const std::string& e : o.errors) Debug::LogError(e);
  if (!o.window) return false;
  State& s = S();
  s.window = o.window;
  s.context = o.context;
  s.vsync = o.vsync;
  SDL_GL_MakeCurrent(s.window, s.context);
  if (!gl::Load() || !Renderer::Get().InitGL()) {
    Window::Close();
    return false;
  }
  s.quit = false;
  // The input layer polls SDL in window mode and hands every event on to us.
  if (!Runtime::Headless()) {
    static const bool listening = (Input::AddEventListener([](const SDL_Event& e) { Window::HandleEvent(e); }), true);
    (void)listening;
    s.externalPump = true;
  }
  Window::Refresh();
  return true;
}
}  // namespace

bool Window::Open(int width, int height, bool hidden) {
  State& s = S();
  if (s.window) return true;
  if (width <= 0 || height <= 0) {
    Debug::LogError("window: size must be positive, got " + std::to_string(width) + "x" + std::to_string(height));
    return false;
  }
  const auto t0 = std::chrono::steady_clock::now();
  Opened o;
  OpenSdlWindow(width, height, hidden, o);
  const bool ok = TakeOver(o);
  g_openMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  return ok;
}

bool Window::ShowError(const std::string& text) {
  // The dialog does not wrap lines itself: break at spaces, about 56 characters a line.
  std::string wrapped;
  size_t lineStart = 0;
  for (size_t i = 0; i < text.size();) {
    size_t end = text.find(' ', i);
    if (end == std::string::npos) end = text.size();
    if (end - lineStart > 56 && i > lineStart) {
      wrapped.back() = '\n';
      lineStart = wrapped.size();
    }
    wrapped.append(text, i, end - i);
    if (end < text.size()) wrapped.push_back(' ');
    i = end + 1;
  }
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Arena", wrapped.c_str(), nullptr) == 0) return true;
  Debug::LogWarning(std::string("window: cannot show the message in a dialog: ") + SDL_GetError());
  return false;
}

double Window::openMs() { return S().window ? g_openMs : 0.0; }

void Window::Close() {
  State& s = S();
  if (!s.window) return;
  if (gl::ContextAlive()) Renderer::Get().ReleaseGL();
  gl::Unload();
  if (s.context) SDL_GL_DeleteContext(s.context);
  SDL_DestroyWindow(s.window);
  s.context = nullptr;
  s.window = nullptr;
  s.drawW = s.drawH = 0;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // Headless again: the game reads the reference screen.
  Screen::width = kAspectWidth;
  Screen::height = kAspectHeight;
}

bool Window::IsOpen() { return S().window != nullptr; }
bool Window::vsync() { return S().window != nullptr && S().vsync; }
bool Window::quitRequested() { return S().quit; }
void Window::RequestQuit() { S().quit = true; }
void Window::ClearQuit() { S().quit = false; }

void Window::HandleEvent(const SDL_Event& e) {
  if (e.type == SDL_QUIT) {
    S().quit = true;
    Runtime::Quit();
  } else if (e.type == SDL_WINDOWEVENT) {
    if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
      S().quit = true;
      Runtime::Quit();
    }
    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) Refresh();
  }
}

void Window::SetExternalEventPump(bool external) { S().externalPump = external; }
bool Window::externalEventPump() { return S().externalPump; }

void Window::PumpEvents() {
  if (!IsOpen()) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
}

void Window::Present() {
  if (S().window) SDL_GL_SwapWindow(S().window);
}

int Window::drawableWidth() { return S().drawW; }
int Window::drawableHeight() { return S().drawH; }
Rect Window::gameRect() { return LetterboxRect(S().drawW, S().drawH); }

void Window::Refresh() {
  State& s = S();
  if (!s.window) return;
  SDL_GL_GetDrawableSize(s.window, &s.drawW, &s.drawH);
  Rect r = gameRect();
  if (r.width >= 1 && r.height >= 1) {
    Screen::width = static_cast<int>(r.width);
    Screen::height = static_cast<int>(r.height);
    // The input layer maps mouse positions (window units, origin top-left) into the game area.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(s.window, &ww, &wh);
    float sx = static_cast<float>(ww) / static_cast<float>(std::max(s.drawW, 1));
    float sy = static_cast<float>(wh) / static_cast<float>(std::max(s.drawH, 1));
    Rect inWindow{r.x * sx, (static_cast<float>(s.drawH) - r.yMax()) * sy, r.width * sx, r.height * sy};
    if (inWindow.width > 0 && inWindow.height > 0) Input::SetWindowMapping(inWindow, Screen::width, Screen::height);
  }
}

Vector2 Window::WindowToGame(int x, int y) {
  State& s = S();
  if (!s.window) return {static_cast<float>(x), static_cast<float>(Screen::height - y)};
  int ww = 1, wh = 1;
  SDL_GetWindowSize(s.window, &ww, &wh);
  // Window units to drawable pixels (they differ on HiDPI screens).
  float sx = static_cast<float>(s.drawW) / static_cast<float>(std::max(ww, 1));
  float sy = static_cast<float>(s.drawH) / static_cast<float>(std::max(wh, 1));
  float px = static_cast<float>(x) * sx, py = static_cast<float>(y) * sy;
  Rect r = gameRect();
  return {px - r.x, (static_cast<float>(s.drawH) - py) - r.y};
}

Rect Window::LetterboxRect(int outerW, int outerH, int aspectW, int aspectH) {
  if (outerW <= 0 || outerH <= 0 || aspectW <= 0 || aspectH <= 0) return {};
  long long w, h;
  // Integer comparison of outerW/outerH against aspectW/aspectH, so an exact
  // fit never loses a pixel to rounding.
  if (static_cast<long long>(outerW) * aspectH <= static_cast<long long>(outerH) * aspectW) {
    w = outerW;  // narrower than the game: bars above and below
    h = (static_cast<long long>(outerW) * aspectH + aspectW / 2) / aspectW;
  } else {
    h = outerH;  // wider: bars left and right
    w = (static_cast<long long>(outerH) * aspectW + aspectH / 2) / aspectH;
  }
  w = std::max<long long>(1, std::min<long long>(w, outerW));
  h = std::max<long long>(1, std::min<long long>(h, outerH));
  return {static_cast<float>((outerW - w) / 2), static_cast<float>((outerH - h) / 2), static_cast<float>(w),
          static_cast<float>(h)};
}

SDL_Window* Window::sdlWindow() { return S().window; }

}  // namespace Arena
