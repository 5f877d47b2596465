#pragma once
// The primary pointer, keys and typed text as the game reads them, the way a
// phone engine offers them: the mouse is the finger.
//
// The input module runs first in phase 1 of every frame (see Engine::Frame).
// It drains the queued pointer, key and text events (from SDL when a window
// exists, from an input script, or from tests) and sets this frame's state:
// "went down/up this frame" flags stay true for exactly one frame.
//
// Positions are pixels of the game's screen (Screen::width x Screen::height),
// origin bottom-left, y up, z 0. With a letterboxed window the render layer
// tells the module where the game area sits (SetWindowMapping).
//
// SDL events are polled only in window mode once SDL video is initialised;
// headless, no SDL function is called at all and only scripts and queued
// events drive the state.

#include <functional>
#include <string>

#include "platform/core/Math.h"
#include "platform/input/KeyCode.h"

union SDL_Event;

namespace Arena {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// The primary pointer seen as a finger (fingerId 0).
struct Touch {
  int fingerId = 0;
  Vector2 position;       ///< game pixels, origin bottom-left
  Vector2 deltaPosition;  ///< movement since the last frame, pixels
  TouchPhase phase = TouchPhase::Stationary;
};

class Input {
 public:
  // ----- pointer (buttons 0 left / primary, 1 right, 2 middle) ---------------
  /// True in the one frame in which the button went down.
  static bool GetMouseButtonDown(int button);
  /// True in the one frame in which the button went up (a press and release
  /// between two frames gives Down and Up in the same frame).
  static bool GetMouseButtonUp(int button);
  /// True while the button is held (after this frame's events).
  static bool GetMouseButton(int button);
  /// Pointer position of this frame: game pixels, origin bottom-left, z = 0.
  /// Keeps its last value while nothing moves it.
  static inline Vector3 mousePosition{};

  /// 1 while the primary button is held or was released this frame, else 0.
  static inline int touchCount = 0;
  /// The primary pointer as a touch; asserts index < touchCount.
  static Touch GetTouch(int index);

  // ----- keys ----------------------------------------------------------------
  /// True in the one frame in which the key went down (key repeat does not count).
  static bool GetKeyDown(KeyCode key);
  /// True while the key is held.
  static bool GetKey(KeyCode key);
  /// True in the one frame in which the key went up.
  static bool GetKeyUp(KeyCode key);
  /// Text typed during this frame (UTF-8), for input fields; '\b' stands for
  /// a backspace press (repeats included) and '\n' for return. Cleared each frame.
  static inline std::string inputString;

  // ----- window --------------------------------------------------------------
  /// Set when the window was asked to close (SDL_QUIT; Runtime::Quit too).
  /// Stays set until Engine::Reset.
  static inline bool quitRequested = false;
  /// Where the game area of gameW x gameH pixels lies in the window, in the
  /// window coordinates SDL reports mouse events in (origin top-left). Until
  /// called, window and game pixels are taken to be the same.
  static void SetWindowMapping(Rect gameAreaInWindow, int gameW, int gameH);
  /// A window position (origin top-left) in game pixels (origin bottom-left).
  /// Positions outside the game area map outside [0, gameW) x [0, gameH).
  static Vector2 WindowToGame(float windowX, float windowY);
  /// Every SDL event the module polls is handed to each listener, in the order
  /// they were added (the render layer handles resize and close this way).
  /// Returns an id for RemoveEventListener. Listeners survive Engine::Reset.
  static int AddEventListener(std::function<void(const SDL_Event&)> listener);
  static void RemoveEventListener(int id);
  /// Something drawn over the game that takes touches itself (an ad on
  /// screen) is asked first at every press of the primary button, with the
  /// press position in game pixels, in the order claimants were added. When
  /// one returns true, that press and its release never reach the game (no
  /// Down, held or Up; the pointer position still moves). Scripted and
  /// queued presses are asked too. Returns an id for RemovePressClaimant;
  /// claimants survive Engine::Reset.
  static int AddPressClaimant(std::function<bool(Vector2 gamePos)> claimant);
  static void RemovePressClaimant(int id);

  // ----- feeding the state (scripts, tests, tools) -----------------------------
  // Queued events take effect in the next input phase, in the order queued.
  /// The button goes down at pos (game pixels). Ignored when already held.
  static void QueuePointerPress(Vector2 pos, int button = 0);
  /// The pointer moves to pos, held or not.
  static void QueuePointerMove(Vector2 pos);
  /// The button goes up at pos. Ignored when not held.
  static void QueuePointerRelease(Vector2 pos, int button = 0);
  static void QueueKey(KeyCode key, bool down);
  /// Text as if typed (appended to inputString).
  static void QueueText(const std::string& utf8);

  /// Registers the input module with the engine (done by every call above;
  /// call it at start-up so the first frame already polls).
  static void Install();
};

}  // namespace Arena
