#pragma once
// What the browser backend offers the rest of the engine layer (never game
// code): the page's own services that the desktop gets from the system.
// Built only into the browser build (emscripten).

#include <string>

namespace Arena::Browser {

/// Opens address in a new tab without giving it a handle back to the game's
/// page (noopener). The caller has checked it is an http or https address.
/// False when the browser refused (a pop-up blocker).
bool OpenInNewTab(const std::string& address);

/// The browser's own description of the machine: "Web (<platform>)" and the
/// user agent's device part ("Pixel 7", "iPhone", "Linux x86_64").
std::string OperatingSystem();
std::string DeviceModel();

/// True while the page holds sound back until the player's first touch,
/// click or key (browsers refuse to start audio before one).
bool AudioLocked();

}  // namespace Arena::Browser
