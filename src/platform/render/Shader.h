#pragma once
// A linked GLSL program with cached uniform locations. Render-internal.

#include <string>
#include <unordered_map>

#include "platform/core/Math.h"

namespace Arena {

class Shader {
 public:
  Shader() = default;
  ~Shader();
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

  /// Compiles and links; false (and the driver's log, one line) on failure.
  bool Build(const char* name, const char* vertexSource, const char* fragmentSource);
  /// Frees the program (context must be alive).
  void Release();
  void Use() const;
  bool valid() const { return program_ != 0; }

  void Set(const char* uniform, int v);
  void Set(const char* uniform, float v);
  void Set(const char* uniform, Vector2 v);
  void Set(const char* uniform, Vector3 v);
  void Set(const char* uniform, Color c);
  void Set(const char* uniform, const Matrix4x4& m);

 private:
  int Loc(const char* uniform);
  unsigned program_ = 0;
  std::string name_;
  std::unordered_map<std::string, int> locations_;
};

/// The renderer's GLSL sources.
namespace ShaderSources {
extern const char* kLitVertex;
extern const char* kLitFragment;
extern const char* kDepthVertex;
extern const char* kDepthFragment;
extern const char* kSkyVertex;
extern const char* kSkyFragment;
extern const char* kQuadVertex;
extern const char* kQuadFragment;
}  // namespace ShaderSources

}  // namespace Arena
