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
void Quit();
bool QuitRequested();
void ClearQuit();
/// The folder for the player's files, Xdg::AppDataDir(): $XDG_DATA_HOME/arena
/// when absolute, else ~/.local/share/arena (created on first use).
std::string DataDir();

}  // namespace Arena::Runtime
