/*
 * Gathers pointer, key and text events in one queue and applies them once per frame, so the game
 * reads a steady state between input phases. OnInput clears the last frame's flags, polls SDL
 * through Translate, advances the script, then passes each queued event to Apply, which updates
 * the shared State and the public Input fields. The query functions only read that state. Most
 * entry points call Install first, so the module is registered on first use.
 */
#include "platform/input/Input.h"

#include <SDL.h>

#include <bitset>
#include <utility>
#include <vector>

#include "platform/core/Assert.h"
#include "platform/core/Engine.h"
#include "platform/core/Runtime.h"
#include "platform/input/InputScript.h"
#include "platform/input/Screen.h"

namespace Arena {

namespace {

constexpr int kButtons = 3;

// One flat record for all kinds; a kind ignores the fields it does not need. The Queue functions
// fill it by position, so a change of member order must be carried through to them.
struct QueuedEvent {
  enum class Kind { Press, Move, Release, Key, Text } kind;
  Vector2 pos;
  int button = 0;
  KeyCode key = KeyCode::None;
  bool down = false;
  bool repeat = false;  // SDL key repeat: text effect only
  std::string text;
};

// held and keyHeld last until a release or a reset, while the down and up flags are cleared at the
// start of each input phase. OnReset leaves the window mapping, listeners, claimants and id
// counters alone, so ids handed out earlier stay valid.
struct State {
  std::vector<QueuedEvent> queue;
  bool held[kButtons] = {};
  bool down[kButtons] = {};
  bool up[kButtons] = {};
  Vector2 lastFramePos;
  std::bitset<kKeyCodeCount> keyHeld, keyDown, keyUp;

  bool mapped = false;
  Rect gameArea;
  int gameW = 0, gameH = 0;

  std::vector<std::pair<int, std::function<void(const SDL_Event&)>>> listeners;
  int nextListenerId = 1;

  // A press taken by a claimant (an ad) until its release.
  std::vector<std::pair<int, std::function<bool(Vector2)>>> claimants;
  int nextClaimantId = 1;
  bool claimed = false;
};


State& S() {
  static State s;
  return s;
}

// Stops at the first claimant that accepts, so later ones are not asked. Because of the copy, a
// claimant removed during the walk may still be called once.
bool ClaimedByOverlay(Vector2 pos) {
  // Claimants may add or remove claimants; walk a copy.
  auto claimants = S().claimants;
  for (auto& c : claimants)
    if (c.second(pos)) return true;
  return false;
}

// Guards the bitset indexing, since operator[] does no range check of its own.
bool ValidKey(KeyCode k) {
  int v = static_cast<int>(k);
  return v > 0 && v < kKeyCodeCount;
}

KeyCode FromSdlKey(SDL_Keycode k) {
  // The three ranges map by offset, so letters, digits and function keys must stay consecutive in
  // KeyCode: SDLK_c becomes A + 2.
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    default: return KeyCode::None;
  }
}

// SDL numbers the middle button before the right one; here right is 1 and middle is 2. Other
// buttons give -1, which Translate drops.
int FromSdlButton(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

// Turns one polled SDL event into queued input. While a script runs, the
// real mouse is ignored so a stray hand on the mouse cannot spoil a QA run.
void Translate(const SDL_Event& e) {
  // Only the mouse cases test this; keys, typed text and quit still get through during a script.
  const bool scripted = InputScript::IsRunning();
  switch (e.type) {
    case SDL_QUIT:
      Input::quitRequested = true;
      Runtime::Quit();
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int b = FromSdlButton(e.button.button);
      if (b < 0 || scripted) break;
      Vector2 p = Input::WindowToGame(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      if (e.type == SDL_MOUSEBUTTONDOWN)
        Input::QueuePointerPress(p, b);
      else
        Input::QueuePointerRelease(p, b);
      break;
    }
    case SDL_MOUSEMOTION:
      if (!scripted) Input::QueuePointerMove(Input::WindowToGame(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      KeyCode k = FromSdlKey(e.key.keysym.sym);
      if (k == KeyCode::None) break;
      // Built here instead of through QueueKey, which would lose the repeat flag.
      QueuedEvent q{QueuedEvent::Kind::Key, {}, 0, k, e.type == SDL_KEYDOWN, e.key.repeat != 0, {}};
      S().queue.push_back(std::move(q));
      break;
    }
    case SDL_TEXTINPUT:
      Input::QueueText(e.text.text);
      break;
    default:
      break;
  }
}

void Apply(const QueuedEvent& q) {
  State& s = S();
  switch (q.kind) {
    case QueuedEvent::Kind::Press:
      Input::mousePosition = {q.pos.x, q.pos.y, 0};
      // Only a fresh primary press is offered. The position is already updated, so a claimant that
      // reads mousePosition sees this press.
      if (q.button == 0 && !s.held[0] && !s.claimed && ClaimedByOverlay(q.pos)) {
        s.claimed = true;
        break;
      }
      // A second press without a release in between raises no new Down, and one during a claim
      // stays hidden from the game.
      if (!s.held[q.button] && !(q.button == 0 && s.claimed)) {
        s.held[q.button] = true;
        s.down[q.button] = true;
      }
      break;
    case QueuedEvent::Kind::Move:
      Input::mousePosition = {q.pos.x, q.pos.y, 0};
      break;
    case QueuedEvent::Kind::Release:
      Input::mousePosition = {q.pos.x, q.pos.y, 0};
      // claimed and held[0] are never both true, so swallowing this release cannot leave the
      // button stuck down.
      if (q.button == 0 && s.claimed) {
        s.claimed = false;
        break;
      }
      if (s.held[q.button]) {
        s.held[q.button] = false;
        s.up[q.button] = true;
      }
      break;
    case QueuedEvent::Kind::Key: {
      const size_t i = static_cast<size_t>(q.key);
      if (q.down) {
        if (!q.repeat && !s.keyHeld[i]) {
          s.keyHeld[i] = true;
          s.keyDown[i] = true;
        }
        // Input fields read editing keys from the text of the frame.
        if (q.key == KeyCode::Backspace) Input::inputString += '\b';
        // SDL repeats of a held backspace each add a '\b', while a held return adds a single '\n'.
        if (q.key == KeyCode::Return && !q.repeat) Input::inputString += '\n';
      } else if (s.keyHeld[i]) {
        s.keyHeld[i] = false;
        s.keyUp[i] = true;
      }
      break;
    }
    case QueuedEvent::Kind::Text:
      Input::inputString += q.text;
      break;
  }
}

class InputModule final : public Module {
 public:
  InputModule() { order = -1000; }

  void OnInput() override {
    State& s = S();
    // Taken before any event is applied, as GetTouch measures this frame's movement from it.
    s.lastFramePos = {Input::mousePosition.x, Input::mousePosition.y};
    for (int b = 0; b < kButtons; ++b) s.down[b] = s.up[b] = false;
    s.keyDown.reset();
    s.keyUp.reset();
    Input::inputString.clear();

    // Only a program that opened a window owns an SDL event queue; headless
    // runs never touch SDL.
    if (!Runtime::Headless() && SDL_WasInit(SDL_INIT_VIDEO)) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        // Listeners may add or remove listeners; walk a copy.
        auto listeners = s.listeners;
        // Listeners run before Translate, so a window mapping set by one already applies to this
        // event's position.
        for (auto& l : listeners) l.second(e);
        Translate(e);
      }
    }
    // Runs after the flags are cleared and before the queue is taken, so events it queues take
    // effect in this same frame.
    InputScript::Advance();

    // Events queued while applying (none today) wait for the next frame.
    std::vector<QueuedEvent> events;
    // The swap also keeps the loop valid if a claimant called from Apply queues an event.
    events.swap(s.queue);
    for (const QueuedEvent& q : events) Apply(q);

    // Counting up[0] lets a tap that starts and ends within one frame still show as a touch, with
    // phase Ended.
    Input::touchCount = (s.held[0] || s.up[0]) ? 1 : 0;
  }

  void OnReset() override {
    State& s = S();
    s.queue.clear();
    for (int b = 0; b < kButtons; ++b) s.held[b] = s.down[b] = s.up[b] = false;
    s.claimed = false;
    s.keyHeld.reset();
    s.keyDown.reset();
    s.keyUp.reset();
    s.lastFramePos = {};
    Input::mousePosition = {};
    Input::inputString.clear();
    Input::touchCount = 0;
    Input::quitRequested = false;
    InputScript::Clear();
  }
};

InputModule& TheModule() {
  static InputModule m;
  return m;
}

// The assert does the checking; the constant true only lets callers chain this before the array
// access.
bool ValidButton(int button) {
  ARENA_ASSERT(button >= 0 && button < kButtons, "Input: mouse buttons are 0 (primary), 1 (right) and 2 (middle)");
  return true;
}

}  // namespace

void Input::Install() {
  static bool installed = false;
  if (installed) return;
  // Set before AddModule, so a call back into Input from there would not register the module
  // twice.
  installed = true;
  Engine::Get().AddModule(&TheModule());
}

bool Input::GetMouseButtonDown(int button) {
  Install();
  return ValidButton(button) && S().down[button];
}
bool Input::GetMouseButtonUp(int button) {
  Install();
  return ValidButton(button) && S().up[button];
}
bool Input::GetMouseButton(int button) {
  Install();
  return ValidButton(button) && S().held[button];
}

Touch Input::GetTouch(int index) {
  Install();
  ARENA_ASSERT(index >= 0 && index < touchCount, "Input::GetTouch: index out of range, check touchCount first");
  State& s = S();
  Touch t;
  t.position = {mousePosition.x, mousePosition.y};
  // Covers the whole frame: from x 10, moves to 14 and then 20 give 10. For a touch that began
  // this frame it includes the jump from the pointer's earlier position.
  t.deltaPosition = t.position - s.lastFramePos;
  // A press and release between two frames reports its final state.
  if (s.up[0])
    t.phase = TouchPhase::Ended;
  else if (s.down[0])
    t.phase = TouchPhase::Began;
  else
    t.phase = t.deltaPosition == Vector2{} ? TouchPhase::Stationary : TouchPhase::Moved;
  return t;
}

bool Input::GetKeyDown(KeyCode key) {
  Install();
  // An invalid key reads as not pressed here, whereas QueueKey asserts on it.
  return ValidKey(key) && S().keyDown[static_cast<size_t>(key)];
}
bool Input::GetKey(KeyCode key) {
  Install();
  return ValidKey(key) && S().keyHeld[static_cast<size_t>(key)];
}
bool Input::GetKeyUp(KeyCode key) {
  Install();
  return ValidKey(key) && S().keyUp[static_cast<size_t>(key)];
}

void Input::SetWindowMapping(Rect gameAreaInWindow, int gameW, int gameH) {
  Install();
  // WindowToGame divides by the area's width and height.
  ARENA_ASSERT(gameAreaInWindow.width > 0 && gameAreaInWindow.height > 0 && gameW > 0 && gameH > 0,
               "Input::SetWindowMapping: the game area and the game size must not be empty");
  State& s = S();
  s.mapped = true;
  s.gameArea = gameAreaInWindow;
  s.gameW = gameW;
  s.gameH = gameH;
}

// Scales relative to the area's corner, then flips y. With the area at (100, 0) sized 400 x 800
// and a 200 x 400 game, window (300, 200) gives gx 100 and gyDown 100, so the result is (100,
// 300).
Vector2 Input::WindowToGame(float windowX, float windowY) {
  const State& s = S();
  if (!s.mapped) return {windowX, static_cast<float>(Screen::height) - windowY};
  const float gx = (windowX - s.gameArea.x) * static_cast<float>(s.gameW) / s.gameArea.width;
  const float gyDown = (windowY - s.gameArea.y) * static_cast<float>(s.gameH) / s.gameArea.height;
  return {gx, static_cast<float>(s.gameH) - gyDown};
}

int Input::AddEventListener(std::function<void(const SDL_Event&)> listener) {
  Install();
  State& s = S();
  const int id = s.nextListenerId++;
  s.listeners.emplace_back(id, std::move(listener));
  return id;
}

void Input::RemoveEventListener(int id) {
  auto& l = S().listeners;
  for (auto it = l.begin(); it != l.end(); ++it)
    if (it->first == id) {
      l.erase(it);
      return;
    }
}

// Needs no Install: the list is read only when a press is applied, and queuing a press installs
// the module.
int Input::AddPressClaimant(std::function<bool(Vector2)> claimant) {
  State& s = S();
  const int id = s.nextClaimantId++;
  s.claimants.emplace_back(id, std::move(claimant));
  return id;
}

// Removing a claimant during its claimed press does not end the claim; the release is still
// swallowed. An unknown id is ignored.
void Input::RemovePressClaimant(int id) {
  auto& c = S().claimants;
  for (auto it = c.begin(); it != c.end(); ++it)
    if (it->first == id) {
      c.erase(it);
      return;
    }
}

void Input::QueuePointerPress(Vector2 pos, int button) {
  Install();
  if (ValidButton(button)) S().queue.push_back({QueuedEvent::Kind::Press, pos, button, KeyCode::None, true, false, {}});
}
void Input::QueuePointerMove(Vector2 pos) {
  Install();
  S().queue.push_back({QueuedEvent::Kind::Move, pos, 0, KeyCode::None, false, false, {}});
}
void Input::QueuePointerRelease(Vector2 pos, int button) {
  Install();
  if (ValidButton(button)) S().queue.push_back({QueuedEvent::Kind::Release, pos, button, KeyCode::None, false, false, {}});
}
// Always queued as a non-repeat, yet a second down without an up raises no new Down, because Apply
// checks keyHeld.
void Input::QueueKey(KeyCode key, bool down) {
  Install();
  ARENA_ASSERT(ValidKey(key), "Input::QueueKey: not a key");
  S().queue.push_back({QueuedEvent::Kind::Key, {}, 0, key, down, false, {}});
}
void Input::QueueText(const std::string& utf8) {
  Install();
  S().queue.push_back({QueuedEvent::Kind::Text, {}, 0, KeyCode::None, false, false, utf8});
}

}  // namespace Arena
