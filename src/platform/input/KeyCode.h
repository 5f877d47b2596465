#pragma once
// The keys the game and its tools read. Values follow the phone engine's key
// numbering so logs and tuning notes read the same.

#include <optional>
#include <string>

namespace Arena {

enum class KeyCode {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Delete = 127,
  UpArrow = 273, DownArrow, RightArrow, LeftArrow,
  F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

/// One past the largest KeyCode value (size of per-key tables).
inline constexpr int kKeyCodeCount = 512;

/// The key named in an input script or a setting: "space", "escape" ("esc"),
/// "return" ("enter"), "backspace", "tab", "delete", "up", "down", "left",
/// "right", "0".."9", "a".."z", "f1".."f12"; case does not matter. nullopt
/// for anything else.
std::optional<KeyCode> KeyCodeFromName(const std::string& name);
/// The lower-case name KeyCodeFromName accepts ("space", "a", "f1"); "none" for None.
std::string KeyCodeName(KeyCode key);

}  // namespace Arena
