#pragma once
// Scene and prefab files (JSON) into live objects, and back (--dump-scene).
//
// A file is {"name": "Main", "objects": [ <object>... ]} (a prefab file holds
// {"name": "Ball", "object": <object>}), where an object is
//   {"name": "Ball", "tag": "Ball", "active": true, "layer": 0,
//    "transform": {"position": [x,y,z], "rotation": [ex,ey,ez], "scale": [x,y,z]},
//    "components": [{"type": "Rigidbody", "enabled": true, "fields": {...}}],
//    "children": [ <object>... ]}
// Every member but "name" is optional. An unknown component type, an unknown
// field, a bad value or a reference to a missing object is a SceneError that
// names the file and the object path; nothing is half-loaded.
//
// Depth: a file may nest at most kMaxFileDepth brackets (checked on the text,
// before it is parsed: the error names the line and column) and an object
// tree at most kMaxObjectDepth levels of "children" (checked while building,
// which recurses no deeper than that). Nothing else walks a file recursively.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Scene.h"

namespace Arena {

struct SceneError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class SceneLoader {
 public:
  /// The deepest bracket nesting a scene or template file may hold.
  static constexpr int kMaxFileDepth = 128;
  /// The deepest object tree ("children" in "children") a file may build.
  static constexpr int kMaxObjectDepth = 48;
  /// Builds a scene (not yet active) from json; file is used in messages.
  static std::shared_ptr<Scene> FromJson(const nlohmann::json& doc, const std::string& file);
  /// Reads and builds assets/scenes/<name>.json; throws SceneError. The
  /// parse is kept with the text it came from and used again while the file
  /// holds that text, and so is the scene's built form: what its first build
  /// made and set, in order (objects, components, each field's value as
  /// its codec read it, references as places in the tree or template
  /// names). A later load of the same text makes the same objects in the
  /// same order with the same values without reading json.
  /// With checked (what SceneFile just gave for name, the check before a
  /// switch), the file is not read again while that parse is still the kept
  /// one: the switch builds the text its check found valid.
  static std::shared_ptr<Scene> LoadFile(const std::string& name,
                                         const std::shared_ptr<const nlohmann::json>& checked = nullptr);
  /// The parsed file of the named scene; nullptr and why (path and reason) when
  /// it cannot be read or is not JSON. What LoadFile builds from.
  static std::shared_ptr<const nlohmann::json> SceneFile(const std::string& name, std::string& error);
  /// Reads and parses the named scene files on a thread of its own, and the
  /// templates they name, so their later loads only build objects (a load
  /// that comes first waits for its file). Files already kept, or missing,
  /// are skipped. Returns at once.
  static void ReadAhead(const std::vector<std::string>& names);
  /// Why ParsedFile gave nothing.
  enum class ParseFailure { None, Unreadable, NotJson };
  /// The parsed JSON file at path (a scene or a template), kept with the
  /// text it came from: a file read ahead or parsed before is not parsed
  /// again while it holds that text. nullptr, and why, when the file cannot
  /// be read or is not JSON (also when it nests deeper than kMaxFileDepth);
  /// why gets one line saying what and where ("line 3, column 9: ...").
  static std::shared_ptr<const nlohmann::json> ParsedFile(const std::string& path, ParseFailure& failure,
                                                          std::string* why = nullptr);
  /// Parses text the way ParsedFile parses a file (depth limit included);
  /// nullptr and why when it is not JSON or nests too deep.
  static std::shared_ptr<const nlohmann::json> ParseText(std::string text, std::string* why = nullptr);
  /// The template names a parsed file refers to ({"prefab": "Ball"}), once
  /// each, in the order they first appear; walks without recursion.
  static std::vector<std::string> TemplatesNamed(const nlohmann::json& doc);
  /// Builds a detached template tree (a prefab) from one object's json.
  static std::shared_ptr<GameObject> ObjectFromJson(const nlohmann::json& obj, const std::string& file);
  /// The tree under root as json with every reflected field (references as paths).
  static nlohmann::json Dump(const GameObject* root);
  /// Every loaded scene as json: {"scene": name, "objects": [...]}.
  static nlohmann::json DumpLoaded();

  /// Puts child (a detached root) last under parent, both outside every
  /// scene (a tree being built or copied); otherwise as SetParent(parent, false).
  static void AdoptChild(GameObject* parent, std::shared_ptr<GameObject> child);
  /// Room for the components (the transform included) and children an
  /// object being built will have.
  static void Reserve(GameObject* g, size_t components, size_t children);
};

}  // namespace Arena
