#pragma once
// The game window: a portrait SDL2 window with an OpenGL 3.3 core context.
// The game area keeps the 540:960 portrait shape inside whatever size the
// window has; the rest of the window shows as bars. Headless, nothing here is
// opened and the renderer skips every GL call.
//
// Opening: Open does it all on the calling thread, which must be the main
// thread: SDL wants its video set up on the thread that pumps its events. A
// program that wants its start-up to go faster does its other work (the
// first scene's build) on a thread of its own meanwhile.
//
// Events: the input layer owns the SDL event queue in window mode; Open
// subscribes Window::HandleEvent to it (Input::AddEventListener) and tells it
// where the game area lies (Input::SetWindowMapping) whenever the size
// changes. Closing the window asks the program to quit (Runtime::Quit). When
// no one pumps (a window opened in a headless run), the renderer drains the
// queue itself in the input phase.

#include <string>

#include "platform/core/Math.h"

union SDL_Event;
struct SDL_Window;

namespace Arena {

class Window {
 public:
  /// The game's shape: width and height of the reference screen.
  static constexpr int kAspectWidth = 540;
  static constexpr int kAspectHeight = 960;

  /// Opens a width x height window titled "Arena" with vsync and a GL
  /// context; hidden windows still render (offscreen screenshots, also on
  /// SDL's offscreen driver when there is no display at all). False (and one
  /// logged line) when there is no display for a shown window or no OpenGL 3.3.
  static bool Open(int width = kAspectWidth, int height = kAspectHeight, bool hidden = false);
  /// Wall milliseconds Open took (display, GL driver, context, GL objects);
  /// 0 when not open.
  static double openMs();
  /// Closes the window and frees every GL object; no-op when not open.
  static void Close();
  /// A dialog for a failure that stops the game before (or after) its window:
  /// a player who started it from the desktop sees no terminal. Waits for OK;
  /// false when there is no display to show it on.
  static bool ShowError(const std::string& text);
  static bool IsOpen();
  /// The driver paces Present to the display (false: the loop must sleep itself).
  static bool vsync();

  /// The user asked to close the window (or someone called RequestQuit).
  static bool quitRequested();
  static void RequestQuit();
  /// Forgets a quit request.
  static void ClearQuit();

  /// Reacts to window events (close, resize); ignores the rest.
  static void HandleEvent(const SDL_Event& e);
  /// True: the input layer pumps SDL events and forwards them here.
  static void SetExternalEventPump(bool external);
  static bool externalEventPump();
  /// The fallback pump: drains SDL's queue, handling window events.
  static void PumpEvents();

  /// Shows the frame drawn into the window (called by the renderer).
  static void Present();

  /// The drawable size in pixels (HiDPI aware); 0 when closed.
  static int drawableWidth();
  static int drawableHeight();
  /// The game area in drawable pixels, origin bottom-left.
  static Rect gameRect();
  /// A point in SDL window coordinates (origin top-left, window units) as
  /// game pixels: origin bottom-left of the game area, y up.
  static Vector2 WindowToGame(int x, int y);
  /// Re-reads the drawable size and updates Screen::width/height.
  static void Refresh();

  /// The largest aspectW:aspectH rectangle centred in an outerW x outerH
  /// area (whole pixels, origin bottom-left). Empty for an empty area.
  static Rect LetterboxRect(int outerW, int outerH, int aspectW = kAspectWidth, int aspectH = kAspectHeight);

  /// The SDL window (nullptr when closed) for layers that need it.
  static SDL_Window* sdlWindow();
};

}  // namespace Arena
