/*
 * Turns a timed text script into queued pointer, key and text input. Loading parses the whole text
 * into a list of commands kept in one static state, and a single bad line rejects the script.
 * Advance then compares each unfired command with the current game time or frame number and hands
 * the due ones to Fire, which queues the input. What cannot finish in one frame, a drag or the
 * release of a tap or key, stays in the shared state for later Advance calls.
 */
#include "platform/input/InputScript.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Debug.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"

namespace Arena {

namespace {

// Frame times are sums of 1/60 s; "at 1.5" must still fire in the frame that
// starts at 1.5 s even when the sum lands a hair below it.
constexpr double kTimeEpsilon = 1e-6;

// There is no value for "drag", which parses to Move. Tap, Click and Key queue a press now and
// leave the matching release as a FollowUp.
enum class Op { Press, Release, Move, Tap, Click, Key, KeyDown, KeyUp, Text, Quit };

// One parsed line. byFrame selects which of at and frame counts; the other keeps its default.
// fired goes from false to true once, so an overdue command is not repeated in later frames.
struct Command {
  bool byFrame = false;
  double at = 0;        // seconds, when !byFrame
  long long frame = 0;  // when byFrame
  Op op = Op::Press;
  bool hasPos = false;
  Vector2 pos;
  double over = 0;
  KeyCode key = KeyCode::None;
  std::string text;  // click path or typed text
  int line = 0;
  bool fired = false;
};

// A straight pointer path in game time. duration is above zero, because Fire treats a move with
// over at 0 as a jump and stores no Drag; the divisions by duration rely on that.
struct Drag {
  Vector2 from, to;
  double start = 0, duration = 0;
};

// Something a command leaves for the next frame (the release of a tap).
struct FollowUp {
  long long frame;
  bool isKey;
  KeyCode key;
  Vector2 pos;
};

// Everything that lives between frames. Clear resets the script's progress but leaves source and
// resolver as they are.
struct ScriptState {
  bool loaded = false;
  std::string source;
  std::vector<Command> commands;
  std::optional<Drag> drag;
  std::vector<FollowUp> followUps;
  bool posKnown = false;
  Vector2 pos;  // where the script last put the pointer
  InputScript::PathResolver resolver;
};

// A function-local static is built on first use, so callers do not depend on the initialization
// order of other files.
ScriptState& St() {
  static ScriptState s;
  return s;
}

struct ParseError {
  std::string message;
};

// The whole token must be a number: "1.5x" fails on the end pointer, "1e999" on errno, and "inf"
// or "nan" on isfinite. errno is cleared first because strtod does not reset it on success.
bool ParseDouble(const std::string& tok, double& out) {
  if (tok.empty()) return false;
  errno = 0;
  char* end = nullptr;
  out = std::strtod(tok.c_str(), &end);
  return errno == 0 && end == tok.c_str() + tok.size() && std::isfinite(out);
}

// Digits only, so signs are refused, and at most 12 of them, which keeps std::stoll from throwing
// out_of_range.
bool ParseFrame(const std::string& tok, long long& out) {
  if (tok.empty() || tok.find_first_not_of("0123456789") != std::string::npos || tok.size() > 12) return false;
  out = std::stoll(tok);
  return true;
}

// Including '\r' drops the line ending that getline leaves on text with CRLF line breaks.
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// The remainder of the line after `n` words, trimmed.
std::string RestAfterWords(const std::string& line, int n) {
  // Each round skips blanks, then one word, leaving i on the blank after it. Spaces inside the
  // remainder survive, which the split word list could not give back: three words off "at 4 click
  // A/Big Button" leaves "A/Big Button".
  size_t i = 0;
  for (int w = 0; w < n; ++w) {
    i = line.find_first_not_of(" \t", i);
    if (i == std::string::npos) return "";
    i = line.find_first_of(" \t", i);
    if (i == std::string::npos) return "";
  }
  return Trim(line.substr(i));
}

// Text without a quote at both ends comes back unchanged, backslashes included; escapes are
// decoded only inside quotes.
std::string Unquote(const std::string& s) {
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return s;
  std::string out;
  for (size_t i = 1; i + 1 < s.size(); ++i) {
    char c = s[i];
    // A backslash directly before the closing quote has nothing to escape, so it is kept as a
    // plain character.
    if (c != '\\' || i + 2 >= s.size()) {
      out += c;
      continue;
    }
    char n = s[++i];
    switch (n) {
      case 'n': out += '\n'; break;
      case 'b': out += '\b'; break;
      case 't': out += '\t'; break;
      default: out += n; break;  // \" and \\ and anything else: the character itself
    }
  }
  return out;
}

// Reads w[i] and w[i + 1]. i must be at least 1 and w[i - 1] must exist, since the error message
// quotes the word before the position.
Vector2 ParsePos(const std::vector<std::string>& w, size_t i) {
  double x = 0, y = 0;
  if (i + 1 >= w.size() || !ParseDouble(w[i], x) || !ParseDouble(w[i + 1], y))
    throw ParseError{"expected two numbers X Y after '" + w[i - 1] + "'"};
  return {static_cast<float>(x), static_cast<float>(y)};
}

// Refuses leftover words, so "press 1 2 3" is an error instead of a silently shortened command.
// The message needs w[2] to exist.
void ExpectEnd(const std::vector<std::string>& w, size_t i) {
  if (i < w.size()) throw ParseError{"unexpected '" + w[i] + "' after the command '" + w[2] + "'"};
}

// w must hold at least one word of line. The raw line is passed as well because click and text
// take their argument with its inner spaces. Errors leave as ParseError, and LoadFromString adds
// the source name and line number.
Command ParseLine(const std::string& line, const std::vector<std::string>& w) {
  Command c;
  if (w[0] == "at") {
    if (w.size() < 2 || !ParseDouble(w[1], c.at) || c.at < 0) throw ParseError{"'at' needs a time in seconds (a number >= 0)"};
  } else if (w[0] == "frame") {
    if (w.size() < 2 || !ParseFrame(w[1], c.frame) || c.frame < 1) throw ParseError{"'frame' needs a frame number (1 or more)"};
    c.byFrame = true;
  } else {
    throw ParseError{"a line starts with 'at SECONDS' or 'frame N', not '" + w[0] + "'"};
  }
  if (w.size() < 3) throw ParseError{"missing command after '" + w[0] + " " + w[1] + "'"};
  const std::string& cmd = w[2];
  if (cmd == "press" || cmd == "tap") {
    c.op = cmd == "press" ? Op::Press : Op::Tap;
    c.hasPos = true;
    c.pos = ParsePos(w, 3);
    ExpectEnd(w, 5);
  } else if (cmd == "release") {
    c.op = Op::Release;
    if (w.size() > 3) {
      c.hasPos = true;
      c.pos = ParsePos(w, 3);
      ExpectEnd(w, 5);
    }
  } else if (cmd == "move" || cmd == "drag") {
    c.op = Op::Move;
    c.hasPos = true;
    c.pos = ParsePos(w, 3);
    if (w.size() > 5) {
      if (w[5] != "over") throw ParseError{"expected 'over SECONDS' after the position, not '" + w[5] + "'"};
      if (w.size() < 7 || !ParseDouble(w[6], c.over) || c.over < 0) throw ParseError{"'over' needs a duration in seconds (a number >= 0)"};
      ExpectEnd(w, 7);
    }
  } else if (cmd == "click") {
    c.op = Op::Click;
    c.text = RestAfterWords(line, 3);
    if (c.text.empty()) throw ParseError{"'click' needs the path of a UI object"};
  } else if (cmd == "key" || cmd == "keydown" || cmd == "keyup") {
    c.op = cmd == "key" ? Op::Key : cmd == "keydown" ? Op::KeyDown : Op::KeyUp;
    if (w.size() < 4) throw ParseError{"'" + cmd + "' needs a key name"};
    auto k = KeyCodeFromName(w[3]);
    if (!k) throw ParseError{"unknown key '" + w[3] + "'"};
    c.key = *k;
    ExpectEnd(w, 4);
  } else if (cmd == "text") {
    // Unlike click, an empty argument is accepted here and gives an empty string.
    c.op = Op::Text;
    c.text = Unquote(RestAfterWords(line, 3));
  } else if (cmd == "quit") {
    c.op = Op::Quit;
    ExpectEnd(w, 3);
  } else {
    throw ParseError{"unknown command '" + cmd + "'"};
  }
  return c;
}

void SetPointer(Vector2 p) {
  ScriptState& s = St();
  s.pos = p;
  s.posKnown = true;
}

// Until the script has placed the pointer, a drag or a bare release starts from the current
// Input::mousePosition.
Vector2 Pointer() {
  ScriptState& s = St();
  if (!s.posKnown) return {Input::mousePosition.x, Input::mousePosition.y};
  return s.pos;
}

// Advance calls this once per command. Pointer commands cancel a running drag, otherwise the next
// frame would pull the pointer back onto its path; key and text commands leave the drag going.
void Fire(Command& c, double now, long long frame) {
  ScriptState& s = St();
  switch (c.op) {
    case Op::Press:
      s.drag.reset();
      SetPointer(c.pos);
      Input::QueuePointerPress(c.pos);
      break;
    case Op::Release: {
      s.drag.reset();
      if (c.hasPos) SetPointer(c.pos);
      Input::QueuePointerRelease(Pointer());
      break;
    }
    case Op::Move: {
      s.drag.reset();
      if (c.over <= 0) {
        SetPointer(c.pos);
        Input::QueuePointerMove(c.pos);
        break;
      }
      // A drag keeps to game time from its scheduled moment, so positions do
      // not depend on how late in a frame the command came due.
      Drag d{Pointer(), c.pos, c.byFrame ? now : c.at, c.over};
      // Dragging from y 300 to 700 over 0.3 s from 1.6, first seen at 1.615, gives f = 0.05 and y
      // = 320. The clamp also covers a command that fired a hair before its time, where the
      // fraction would be negative.
      const double f = std::clamp((now - d.start) / d.duration, 0.0, 1.0);
      Vector2 p = d.from + (d.to - d.from) * static_cast<float>(f);
      SetPointer(p);
      Input::QueuePointerMove(p);
      // A drag whose whole duration has already passed ends here and needs no later frames.
      if (f < 1.0) s.drag = d;
      break;
    }
    case Op::Tap:
      s.drag.reset();
      SetPointer(c.pos);
      Input::QueuePointerPress(c.pos);
      s.followUps.push_back({frame + 1, false, KeyCode::None, c.pos});
      break;
    case Op::Click: {
      // The path is resolved when the click fires, not at load, so it refers to the UI as it is in
      // that frame. If nothing is found, the command still counts as fired and is not retried, and
      // a running drag continues.
      std::optional<Vector2> at = s.resolver ? s.resolver(c.text) : std::nullopt;
      if (!at) {
        Debug::LogWarning("input script " + s.source + ":" + std::to_string(c.line) + ": click: no UI object on screen at '" + c.text + "'");
        break;
      }
      s.drag.reset();
      SetPointer(*at);
      Input::QueuePointerPress(*at);
      s.followUps.push_back({frame + 1, false, KeyCode::None, *at});
      break;
    }
    case Op::Key:
      Input::QueueKey(c.key, true);
      s.followUps.push_back({frame + 1, true, c.key, {}});
      break;
    case Op::KeyDown:
      Input::QueueKey(c.key, true);
      break;
    case Op::KeyUp:
      Input::QueueKey(c.key, false);
      break;
    case Op::Text:
      Input::QueueText(c.text);
      break;
    case Op::Quit:
      Input::quitRequested = true;
      Runtime::Quit();
      break;
  }
}

}  // namespace

// Commands are collected in a local list and moved into the state only after every line has
// parsed. On an error the state therefore stays cleared, never half filled. Text without commands
// loads successfully, but IsRunning is then false at once.
InputScript::LoadResult InputScript::LoadFromString(const std::string& text, const std::string& sourceName) {
  Clear();
  std::vector<Command> commands;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (auto hash = line.find('#'); hash != std::string::npos) {
      // '#' inside a quoted text or a click path is part of it only after the command word.
      std::istringstream probe(line);
      std::string a, b, cmd;
      probe >> a >> b >> cmd;
      if (cmd != "text" && cmd != "click") line.erase(hash);
    }
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string t; words >> t;) w.push_back(t);
    if (w.empty()) continue;
    try {
      Command c = ParseLine(line, w);
      c.line = lineNo;
      commands.push_back(std::move(c));
    } catch (const ParseError& e) {
      return {false, sourceName + ":" + std::to_string(lineNo) + ": " + e.message};
    }
  }
  ScriptState& s = St();
  s.source = sourceName;
  s.commands = std::move(commands);
  s.loaded = true;
  Input::Install();
  return {true, ""};
}

InputScript::LoadResult InputScript::Load(const std::string& path) {
  Clear();
  std::string text;
  std::string why;
  if (!Assets::ReadFile(path, text, &why)) return {false, path + ": cannot read the input script (" + why + ")"};
  return LoadFromString(text, path);
}

void InputScript::Clear() {
  ScriptState& s = St();
  s.loaded = false;
  s.commands.clear();
  s.drag.reset();
  s.followUps.clear();
  s.posKnown = false;
  s.pos = {};
}

// loaded stays true after the last command, so the end of a script shows only in the absence of a
// drag, of follow-ups and of unfired commands.
bool InputScript::IsRunning() {
  const ScriptState& s = St();
  if (!s.loaded) return false;
  if (s.drag || !s.followUps.empty()) return true;
  return std::any_of(s.commands.begin(), s.commands.end(), [](const Command& c) { return !c.fired; });
}

void InputScript::SetPathResolver(PathResolver resolver) { St().resolver = std::move(resolver); }

// Expects to run once per frame, after Time has moved on: the drag position and all due checks use
// the same now and frame.
void InputScript::Advance() {
  ScriptState& s = St();
  if (!s.loaded) return;
  const double now = Time::timeAsDouble;
  const long long frame = Time::frameCount;

  // Last frame's taps and keys end first, then the drag moves on to this
  // frame's time, then this frame's commands fire in file order.
  std::vector<FollowUp> due;
  for (auto it = s.followUps.begin(); it != s.followUps.end();) {
    // The comparison is <= so that a release still goes out if its exact frame number was passed
    // over.
    if (it->frame <= frame) {
      due.push_back(*it);
      it = s.followUps.erase(it);
    } else {
      ++it;
    }
  }
  for (const FollowUp& f : due) {
    if (f.isKey)
      Input::QueueKey(f.key, false);
    else
      Input::QueuePointerRelease(f.pos);
  }

  if (s.drag) {
    // d refers into s.drag, so the reset has to stay the last step of this block.
    const Drag& d = *s.drag;
    const double f = std::clamp((now - d.start) / d.duration, 0.0, 1.0);
    Vector2 p = d.from + (d.to - d.from) * static_cast<float>(f);
    SetPointer(p);
    Input::QueuePointerMove(p);
    if (f >= 1.0) s.drag.reset();
  }

  for (Command& c : s.commands) {
    if (c.fired) continue;
    // Overdue commands count as due, so a script loaded late fires all the missed ones in its
    // first Advance.
    const bool isDue = c.byFrame ? frame >= c.frame : now + kTimeEpsilon >= c.at;
    if (!isDue) continue;
    c.fired = true;
    Fire(c, now, frame);
  }
}

}  // namespace Arena
