#pragma once
// The player's base folders after the XDG base directory rules: the value of
// XDG_DATA_HOME, XDG_CONFIG_HOME or XDG_CACHE_HOME when it is an absolute
// path, else the folder under $HOME the rules name. A relative value is
// ignored, as the rules say. Every place that needs one of these folders asks
// here.

#include <string>

namespace Arena::Xdg {

/// $XDG_DATA_HOME, else $HOME/.local/share; "" when neither is usable.
std::string DataHome();
/// $XDG_CONFIG_HOME, else $HOME/.config; "" when neither is usable.
std::string ConfigHome();
/// $XDG_CACHE_HOME, else $HOME/.cache; "" when neither is usable.
std::string CacheHome();

/// The game's folder of player files: DataHome() + "/arena", else (no usable
/// base) <temp>/arena. Nothing is created.
std::string AppDataDir();
/// The game's folder of player settings: ConfigHome() + "/arena"; "" when no
/// base is usable.
std::string AppConfigDir();

}  // namespace Arena::Xdg
