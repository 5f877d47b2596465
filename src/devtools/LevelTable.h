#pragma once
// The shipped level table ("LevelConfig") for the tools that play matches
// without the main menu: the balance sweep reads its rows, and a match scene
// started directly from the command line gets it in the level holder, as if
// the menu had run first.

#include <string>
#include <vector>

#include "progress/ConfigRecords.h"

namespace Arena::LevelTable {

/// The rows of the "LevelConfig" resource, in file order, read with the same
/// columns as the configuration loader. Empty, with error set to one line,
/// when the resource is missing or a row does not read.
std::vector<LevelConfig> Load(std::string& error);
/// When no level holder has run (GameManager::instance is the placeholder
/// without a table), gives it the shipped table. True when a table is there.
bool EnsureInHolder();
/// The kind of match a scene name's digits tell: 1 turns, 2 goal ball,
/// 3 rings, 4 solo; 0 for anything else.
int KindOf(const std::string& sceneName);
/// "turns", "goal", "rings", "solo" (or "unknown").
const char* KindName(int kind);

}  // namespace Arena::LevelTable
