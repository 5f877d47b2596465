#include "platform/render/GL.h"

#include <SDL.h>

#include <atomic>
#include <string_view>

#include "platform/core/Debug.h"

namespace Arena::gl {

#define ARENA_GL_DEFINE(type, name) type name = nullptr;
ARENA_GL_FUNCTIONS(ARENA_GL_DEFINE)
#undef ARENA_GL_DEFINE

namespace {
// Read by destructors on the main thread while a window opens on another.
std::atomic<bool> alive{false};
}

#if defined(__EMSCRIPTEN__)
// WebGL 2 (OpenGL ES 3.0) names the draw buffers of a framebuffer with
// glDrawBuffers only: one buffer, the way glDrawBuffer names it.
void DrawOneBuffer(GLenum buffer) {
  static auto drawBuffers = reinterpret_cast<PFNGLDRAWBUFFERSPROC>(SDL_GL_GetProcAddress("glDrawBuffers"));
  if (drawBuffers) drawBuffers(1, &buffer);
}
#endif

void* Find(const char* name) {
#if defined(__EMSCRIPTEN__)
  if (std::string_view(name) == "glDrawBuffer") return reinterpret_cast<void*>(&DrawOneBuffer);
#endif
  return SDL_GL_GetProcAddress(name);
}

bool Load() {
#define ARENA_GL_LOAD(type, fn)                                                          \
  fn = reinterpret_cast<type>(Find("gl" #fn));                                           \
  if (!fn) {                                                                             \
    Debug::LogError("render: OpenGL function gl" #fn " is missing; drawing is disabled"); \
    return false;                                                                        \
  }
  ARENA_GL_FUNCTIONS(ARENA_GL_LOAD)
#undef ARENA_GL_LOAD
  alive = true;
  return true;
}

bool ContextAlive() { return alive; }

std::unordered_set<void*>& UploadedTextures() {
  static auto* s = new std::unordered_set<void*>();
  return *s;
}
std::unordered_set<void*>& UploadedMeshes() {
  static auto* s = new std::unordered_set<void*>();
  return *s;
}
void Unload() { alive = false; }

}  // namespace Arena::gl
