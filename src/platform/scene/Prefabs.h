#pragma once
// Templates from assets/prefabs/<name>.json, loaded once and kept live: a
// change to a template's field shows in every later copy.

#include <string>

#include "platform/core/GameObject.h"

namespace Arena::Prefabs {

/// The template root, loading it on first use; nullptr (and one logged line)
/// when the file is missing or bad.
GameObject* Get(const std::string& name);
/// Registers a template made in code under name (tests, generated content).
void Put(const std::string& name, std::shared_ptr<GameObject> root);
/// Drops every template (tests).
void Clear();

}  // namespace Arena::Prefabs
