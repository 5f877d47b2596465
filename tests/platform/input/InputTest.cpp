/*
 * Feeds input by timed scripts, queued events and SDL events, then checks what the game reads from
 * Input after stepping frames. Events take effect when a frame runs, and down and up flags last
 * for that frame alone, so the tests count frames closely and read flags before stepping on.
 * Input, InputScript, Trace and Runtime hold static state shared between tests, which the fixtures
 * set up and put back. The SDL fixture extends the basic one by turning window mode on, and a
 * final test covers screen orientation requests.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/input/Screen.h"
#include "platform/trace/Trace.h"
#include "support/EngineFixture.h"

using namespace Arena;

namespace {

class InputTest : public Testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Input::Install();
  }
  void TearDown() override {
    // The resolver and the sink are static and would otherwise outlive the test that set them.
    InputScript::SetPathResolver(nullptr);
    Trace::SetSink(nullptr);
    EngineFixture::TearDown();
  }
  void Load(const std::string& text) {
    auto r = InputScript::LoadFromString(text, "test.script");
    // A failed ASSERT returns from this helper only; the calling test carries on without its
    // script.
    ASSERT_TRUE(r.ok) << r.error;
  }
  // Warnings logged while fn runs.
  template <class F>
  std::vector<std::string> Warnings(F fn) {
    std::vector<std::string> out;
    // This replaces the current sink, and the helper ends with none, so calls cannot be nested and
    // a sink set earlier is lost.
    Trace::SetSink([&](const nlohmann::json& j) {
      if (j["kind"] == "log" && j.value("level", "") == "warning") out.push_back(j["text"]);
    });
    fn();
    Trace::SetSink(nullptr);
    return out;
  }
};

struct PointerFrame {
  bool down, held, up;
};

TEST_F(InputTest, PressAndReleaseFlagsLastOneFrameEach) {
  Load("frame 3 press 100 200\nframe 6 release\n");
  // Frames 1..8: down only in 3, held 3..5, up only in 6.
  const PointerFrame want[] = {{false, false, false}, {false, false, false}, {true, true, false}, {false, true, false},
                               {false, true, false},  {false, false, true},  {false, false, false}, {false, false, false}};
  // Index f is checked after frame f + 1 has run, so want[2] describes frame 3.
  for (int f = 0; f < 8; ++f) {
    Frames(1);
    SCOPED_TRACE("frame " + std::to_string(Time::frameCount));
    EXPECT_EQ(Input::GetMouseButtonDown(0), want[f].down);
    EXPECT_EQ(Input::GetMouseButton(0), want[f].held);
    EXPECT_EQ(Input::GetMouseButtonUp(0), want[f].up);
    // The touch is still reported in its release frame, so the count drops to 0 one frame after
    // the button is no longer held.
    EXPECT_EQ(Input::touchCount, want[f].held || want[f].up ? 1 : 0);
  }
  EXPECT_EQ(Input::mousePosition.x, 100);
  EXPECT_EQ(Input::mousePosition.y, 200);
  EXPECT_FALSE(InputScript::IsRunning());
}

TEST_F(InputTest, TimedCommandsFireInTheFrameTheirTimeIsReached) {
  // 0.5 s is frame 30 at 1/60 s; the sum of 30 steps may land a hair below 0.5.
  Load("at 0.5 press 10 10\nat 1 release\n");
  // Zero means never seen. The loop keeps the last frame showing each flag, so a repeated press or
  // release would also change the result.
  int downFrame = 0, upFrame = 0;
  for (int f = 0; f < 70; ++f) {
    Frames(1);
    if (Input::GetMouseButtonDown(0)) downFrame = static_cast<int>(Time::frameCount);
    if (Input::GetMouseButtonUp(0)) upFrame = static_cast<int>(Time::frameCount);
  }
  EXPECT_EQ(downFrame, 30);
  EXPECT_EQ(upFrame, 60);
}

TEST_F(InputTest, PressAndReleaseBetweenTwoFramesGiveBothFlags) {
  Frames(1);
  // Both events wait for the next frame and are applied in order: the release leaves the button up
  // and the pointer at 7, yet neither flag is lost.
  Input::QueuePointerPress({5, 6});
  Input::QueuePointerRelease({7, 8});
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::mousePosition.x, 7);
  Frames(1);
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::touchCount, 0);
}

TEST_F(InputTest, DragIsInterpolatedByGameTime) {
  Load("at 0.5 press 270 300\nat 1.0 drag 270 700 over 0.4\nat 1.6 release\n");
  // The small margin allows for rounding in the summed frame times. The run has to stop in the
  // press frame itself, as the down flag is gone one frame later.
  Seconds(0.5 - 1e-6);
  ASSERT_TRUE(Input::GetMouseButtonDown(0));
  bool sawMiddle = false;
  // Sixty frames lead from 0.5 s to 1.5 s, past the end of the drag but short of the release at
  // 1.6 s, so the button stays held throughout.
  for (int f = 0; f < 60; ++f) {
    Frames(1);
    const double t = Time::timeAsDouble;
    // Expected progress, clamped so the pointer rests before and after the drag: at t = 1.2, k =
    // 0.5 and y = 500.
    const double k = std::clamp((t - 1.0) / 0.4, 0.0, 1.0);
    SCOPED_TRACE("t = " + std::to_string(t));
    EXPECT_NEAR(Input::mousePosition.y, 300 + 400 * k, 1e-2);
    EXPECT_EQ(Input::mousePosition.x, 270);
    EXPECT_TRUE(Input::GetMouseButton(0));
    if (k > 0.4 && k < 0.6) sawMiddle = true;
    // Frames at rest have no movement to check. In between, 400 units in 0.4 s are 1000 per
    // second, or about 16.7 per frame.
    if (k > 0.01 && k < 0.99) {
      Touch touch = Input::GetTouch(0);
      EXPECT_EQ(touch.phase, TouchPhase::Moved);
      EXPECT_NEAR(touch.deltaPosition.y, 400.0 / 0.4 / 60.0, 1.0);
    }
  }
  EXPECT_TRUE(sawMiddle);
  Seconds(1.6 - Time::timeAsDouble - 1e-6);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_NEAR(Input::mousePosition.y, 700, 1e-3);  // released where the drag ended
}

TEST_F(InputTest, KeyTapIsDownOneFrameThenUp) {
  // The doubled backslash puts a backslash and a b into the script text, which the script turns
  // into one backspace character.
  Load("frame 2 key space\nframe 5 keydown f1\nframe 7 keyup f1\nframe 8 text \"hi\\b!\"\n");
  Frames(1);
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  Frames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));
  Frames(1);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  // A tap needs no release command: pressed in frame 2, the key comes up in frame 3.
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  Frames(2);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::F1));
  Frames(1);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::F1));
  EXPECT_TRUE(Input::GetKey(KeyCode::F1));
  Frames(1);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::F1));
  EXPECT_EQ(Input::inputString, "");
  Frames(1);
  EXPECT_EQ(Input::inputString, "hi\b!");
  Frames(1);
  EXPECT_EQ(Input::inputString, "");
}

TEST_F(InputTest, EditingKeysReachInputString) {
  Frames(1);
  Input::QueueText("ab");
  Input::QueueKey(KeyCode::Backspace, true);
  Input::QueueKey(KeyCode::Return, true);
  Frames(1);
  // Backspace arrives as a character after the text and does not remove the b; whoever reads the
  // string has to apply it.
  EXPECT_EQ(Input::inputString, "ab\b\n");
}

TEST_F(InputTest, ScriptErrorsNameFileAndLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"at x press 1 2", "s.txt:1: 'at' needs a time in seconds"},
      {"# fine\n\nat 1 press 1 2\nat 2 jump", "s.txt:4: unknown command 'jump'"},
      {"at 1 press 10", "s.txt:1: expected two numbers X Y after 'press'"},
      {"at 1 drag 1 2 over", "s.txt:1: 'over' needs a duration"},
      {"at 1 drag 1 2 during 3", "s.txt:1: expected 'over SECONDS'"},
      {"at 1 key hyper", "s.txt:1: unknown key 'hyper'"},
      {"frame 0 key a", "s.txt:1: 'frame' needs a frame number"},
      {"at 1 release 5 6 7", "s.txt:1: unexpected '7'"},
      {"at 1 click", "s.txt:1: 'click' needs the path"},
      {"press 1 2", "s.txt:1: a line starts with 'at SECONDS' or 'frame N'"},
      {"at -1 press 1 2", "s.txt:1: 'at' needs a time"},
      {"at 1", "s.txt:1: missing command"},
  };
  for (const Case& c : cases) {
    auto r = InputScript::LoadFromString(c.text, "s.txt");
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.text << " -> " << r.error;
    // One bad line rejects the whole script, even when a valid command came before it.
    EXPECT_FALSE(InputScript::IsRunning());
  }
  auto missing = InputScript::Load("/nonexistent/dir/script.txt");
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.error.find("/nonexistent/dir/script.txt"), std::string::npos);
}

TEST_F(InputTest, ClickTapsTheResolvedScreenPoint) {
  InputScript::SetPathResolver([](const std::string& path) -> std::optional<Vector2> {
    if (path == "Canvas/WinPanel/Next Button") return Vector2{120, 80};
    return std::nullopt;
  });
  // The path runs to the end of the line, so it may contain spaces. The second path is unknown to
  // the resolver and must warn with its own line number.
  Load("frame 2 click Canvas/WinPanel/Next Button\nframe 4 click Canvas/Nowhere\n");
  Frames(2);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition.x, 120);
  EXPECT_EQ(Input::mousePosition.y, 80);
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  auto warnings = Warnings([&] { Frames(1); });
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("test.script:2"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("Canvas/Nowhere"), std::string::npos);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
}

TEST_F(InputTest, ClickWithoutResolverLogsOneLine) {
  Load("frame 1 click Canvas/A\n");
  // Three frames but one warning: a click that cannot be resolved is dropped, not tried again.
  auto warnings = Warnings([&] { Frames(3); });
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_FALSE(Input::GetMouseButton(0));
}

// An overlay that takes presses (an ad) gets the press and its release; the
// game sees no flag of that press, while a press elsewhere, a later press or
// the moved pointer are the game's as usual.
TEST_F(InputTest, AClaimedPressAndItsReleaseNeverReachTheGame) {
  std::vector<Vector2> asked;
  const int id = Input::AddPressClaimant([&](Vector2 p) {
    asked.push_back(p);
    return p.y < 50;  // a strip at the bottom
  });
  auto seen = [] { return Input::GetMouseButtonDown(0) || Input::GetMouseButton(0) || Input::GetMouseButtonUp(0); };
  // The drag takes 0.05 s, about three frames, and leaves the strip before the release in frame 6.
  // The release still belongs to the overlay, because ownership is settled at the press.
  Load("frame 2 press 100 20\nframe 3 drag 100 300 over 0.05\nframe 6 release\nframe 8 press 100 200\nframe 9 release\n");
  bool claimedSeen = false;
  for (int f = 0; f < 6; ++f) {
    Frames(1);
    claimedSeen = claimedSeen || seen();
  }
  EXPECT_FALSE(claimedSeen) << "the press, its drag and its release were the overlay's";
  EXPECT_GT(Input::mousePosition.y, 250.0f) << "the pointer still moves";
  Frames(2);
  EXPECT_TRUE(Input::GetMouseButtonDown(0)) << "a press outside the strip is the game's";
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  ASSERT_EQ(asked.size(), 2u) << "asked once per press, never for moves or releases";
  EXPECT_FLOAT_EQ(asked[0].y, 20.0f);
  // The claimant refers to a local list and must be removed while that list exists; the press
  // below repeats the claimed spot to show the difference.
  Input::RemovePressClaimant(id);
  Input::QueuePointerPress({100, 20});
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0)) << "no claimant: the game's";
}

TEST_F(InputTest, WindowMappingHonoursLetterbox) {
  // A 1080x1200 window with the 540x960 game area scaled to 600x1067 and centred.
  Input::SetWindowMapping(Rect{240, 66.5f, 600, 1067}, 540, 960);
  struct Case {
    float wx, wy, gx, gy;
  };
  // Game x is (wx - 240) * 540 / 600, so 540 gives 270 and 100 gives -126. Points in the bars are
  // not clamped to the game area. Window y counts down from the top, so it is flipped as well as
  // scaled.
  const Case cases[] = {
      {240, 66.5f + 1067, 0, 0},  // bottom-left corner of the game area
      {840, 66.5f, 540, 960},     // top-right
      {540, 600, 270, 480},       // centre
      {100, 600, -126, 480},      // in the left bar: outside the game
  };
  for (const Case& c : cases) {
    Vector2 g = Input::WindowToGame(c.wx, c.wy);
    EXPECT_NEAR(g.x, c.gx, 1e-3) << c.wx << "," << c.wy;
    EXPECT_NEAR(g.y, c.gy, 1e-3) << c.wx << "," << c.wy;
  }
}

TEST_F(InputTest, ResetDropsStateAndScript) {
  // The release far ahead keeps the script running and the button held, so the reset has both to
  // clear.
  Load("frame 1 press 1 1\nframe 100 release\n");
  Frames(2);
  ASSERT_TRUE(Input::GetMouseButton(0));
  Engine::Get().Reset();
  EXPECT_FALSE(InputScript::IsRunning());
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition, Vector3{});
}

TEST_F(InputTest, KeyNamesRoundTrip) {
  for (KeyCode k : {KeyCode::Space, KeyCode::Escape, KeyCode::Return, KeyCode::Backspace, KeyCode::Alpha0, KeyCode::Alpha9, KeyCode::A,
                    KeyCode::Z, KeyCode::F1, KeyCode::F12, KeyCode::UpArrow}) {
    auto back = KeyCodeFromName(KeyCodeName(k));
    // The assert has to stop the test here, since the next line reads the optional's value.
    ASSERT_TRUE(back.has_value()) << KeyCodeName(k);
    EXPECT_EQ(*back, k);
  }
  EXPECT_EQ(KeyCodeFromName("ENTER"), KeyCode::Return);
  EXPECT_FALSE(KeyCodeFromName("f13").has_value());
  EXPECT_FALSE(KeyCodeFromName("").has_value());
}

// Window mode: SDL events are pumped, handed to listeners, and mapped; while
// a script runs the real mouse is ignored.
class InputSdlTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    // SDL picks its video driver during initialization, so this must come first; the dummy driver
    // needs no display.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    Runtime::SetHeadless(false);
  }
  void TearDown() override {
    Runtime::SetHeadless(true);
    // A test that sends a quit event leaves the request set in Runtime, where later tests would
    // see it.
    Runtime::ClearQuit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    InputTest::TearDown();
  }
  // Queues a left-button event in window coordinates, with y counted from the top. SDL copies the
  // event into its queue, so a local is enough.
  static void PushButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
};

TEST_F(InputSdlTest, PolledEventsReachListenersAndState) {
  Input::SetWindowMapping(Rect{0, 0, 540, 960}, 540, 960);
  std::vector<Uint32> seen;
  const int id = Input::AddEventListener([&](const SDL_Event& e) { seen.push_back(e.type); });
  PushButton(SDL_MOUSEBUTTONDOWN, 100, 900);
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition.x, 100);
  EXPECT_EQ(Input::mousePosition.y, 60);  // 960 - 900: y counts up from the bottom
  PushButton(SDL_MOUSEBUTTONUP, 100, 900);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_TRUE(Input::quitRequested);
  EXPECT_TRUE(Runtime::QuitRequested());
  // Counting by type lets other events that SDL may post pass without failing the test.
  auto count = [&](Uint32 t) { return std::count(seen.begin(), seen.end(), t); };
  EXPECT_EQ(count(SDL_MOUSEBUTTONDOWN), 1);
  EXPECT_EQ(count(SDL_MOUSEBUTTONUP), 1);
  EXPECT_EQ(count(SDL_QUIT), 1);
  // The listener writes to a local vector, so it must be gone before the test returns.
  Input::RemoveEventListener(id);
}

TEST_F(InputSdlTest, ScriptWinsOverTheRealMouse) {
  Load("frame 1 press 10 10\nframe 3 release\n");
  Frames(1);
  // Taken as real, this release would end the press that the script holds until frame 3 and move
  // the pointer to 300.
  PushButton(SDL_MOUSEBUTTONUP, 300, 300);  // a stray real click while the script holds
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition.x, 10);
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(InputScript::IsRunning());
  PushButton(SDL_MOUSEBUTTONDOWN, 300, 300);  // script over: the mouse counts again
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

}  // namespace

namespace {

TEST(Screen, OrientationRequestsAreLoggedOnceAsNoOps) {
  int lines = 0;
  Trace::SetSink([&](const nlohmann::json& j) {
    if (j["kind"] == "log") ++lines;
  });
  Screen::SetOrientation(Screen::Orientation::Portrait);
  Screen::SetOrientation(Screen::Orientation::AutoRotation);
  Trace::SetSink(nullptr);
  // Any log record counts, so the second request must stay silent although it asks for a different
  // orientation.
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(Screen::width, 540);
  EXPECT_EQ(Screen::height, 960);
}

}  // namespace
