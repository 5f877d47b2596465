#pragma once
// How this run of the program was started, and its wish to end.

#include <string>

namespace Arena::Runtime {

/// True when running without a window (no GL, no audio device, fixed 1/60 s frames).
bool Headless();
void SetHeadless(bool on);
/// --autoplay: the player's side throws by itself.
bool Autoplay();
void SetAutoplay(bool on);
/// --autoplay-skill S: the autoplayer's skill in [0, 1]; negative when the
/// command line set none (the autoplayer then keeps its own default).
float AutoplaySkill();
void SetAutoplaySkill(float skill);
/// Asks the main loop to stop after this frame.
void Quit();  // also safe from a signal handler
bool QuitRequested();
void ClearQuit();
/// A file the game cannot run without failed to load (a configuration table,
/// say): the program prints message and exits 1 after the frame (or the
/// load) in which it was reported. The first report is kept.
void FailLoad(const std::string& message);
/// The kept report; "" when nothing failed.
const std::string& LoadFailure();
void ClearLoadFailure();
/// The folder for the player's files, Xdg::AppDataDir(): $XDG_DATA_HOME/arena
/// when absolute, else ~/.local/share/arena (created on first use).
std::string DataDir();

}  // namespace Arena::Runtime
