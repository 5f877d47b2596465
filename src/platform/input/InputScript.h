#pragma once
// Timed input for QA runs and tests (--script FILE). A script drives the same
// state as the mouse (see Input.h); while it runs, the real mouse is ignored.
//
// One command per line; '#' starts a comment (on text and click lines it is
// part of the text); blank lines are skipped.
//
//   at SECONDS COMMAND      fires in the first frame whose game time >= SECONDS
//   frame N COMMAND         fires in frame N (the first frame is 1)
//
// Commands (positions are game pixels, origin bottom-left):
//
//   press X Y               primary button down at (X, Y)
//   release [X Y]           primary button up, where the pointer is or at (X, Y)
//   move X Y [over S]       pointer to (X, Y), held or not; with "over", a
//   drag X Y [over S]       straight line from where it is, S seconds long,
//                           one position per frame by game time
//   tap X Y                 press at (X, Y) now, release in the next frame
//   click PATH              tap at the screen centre of the UI object PATH
//                           ("Canvas/WinPanel/NextButton"; rest of the line)
//   key NAME                key down now, up in the next frame (KeyCode.h names)
//   keydown NAME / keyup NAME
//   text TEXT               typed text (rest of the line; in "quotes", \n \b
//                           \t \" \\ are escapes)
//   quit                    sets Input::quitRequested; the run ends after the frame
//
// Times are absolute game time (Time::timeAsDouble), so a script loaded at
// start-up counts from the first frame. Commands due in the same frame fire
// in file order. A new press, move, drag or release ends a drag under way.
//
// Example:
//   at 1.5 press 270 300
//   at 1.6 drag 270 700 over 0.3
//   at 2.0 release
//   at 3 key space
//   at 4 click Canvas/WinPanel/NextButton

#include <functional>
#include <optional>
#include <string>

#include "platform/core/Math.h"

namespace Arena {

class InputScript {
 public:
  struct LoadResult {
    bool ok = false;
    /// "FILE:LINE: what is wrong" (or "FILE: cannot read") when !ok.
    std::string error;
    explicit operator bool() const { return ok; }
  };

  /// Reads and parses a script file and makes it the running script. On error
  /// nothing is loaded (a script already running is dropped too).
  static LoadResult Load(const std::string& path);
  /// Same, from text; sourceName stands for the file in messages.
  static LoadResult LoadFromString(const std::string& text, const std::string& sourceName = "<script>");
  /// Drops the running script (Engine::Reset does this too).
  static void Clear();
  /// True from a successful load until every command fired and the last
  /// drag, tap, click or key has ended.
  static bool IsRunning();

  /// Where a UI object is on screen: its centre in game pixels, or nullopt
  /// when the path names no visible object. Installed by the UI layer; it
  /// survives Engine::Reset. nullptr removes it.
  using PathResolver = std::function<std::optional<Vector2>(const std::string& path)>;
  static void SetPathResolver(PathResolver resolver);

  /// Fires the commands due in this frame (the input module calls this in
  /// phase 1; nothing else should).
  static void Advance();
};

}  // namespace Arena
