/*
 * Turns a pair of GLSL sources into one linked program and feeds its uniforms. Build compiles both
 * stages, links them and stores the program only once the link has succeeded; Use then makes it
 * current, and the Set overloads write to it through a cache of uniform locations. GL sends
 * uniform values to whichever program is current, so Use has to come before Set.
 */
#include "platform/render/Shader.h"

#include <vector>

#include "platform/core/Debug.h"
#include "platform/render/GL.h"

namespace Arena {

namespace {
// One source for both backends: written as GLSL 3.30 core; the browser's
// WebGL 2 takes GLSL ES 3.00, so there the first line is swapped for the ES
// version line and the precisions ES asks for.
std::string ForThisGl(const char* src) {
#if defined(__EMSCRIPTEN__)
  std::string text = src;
  const std::string desktop = "#version 330 core";
  // GLSL wants the version line ahead of everything else, so only a match at position 0 counts; a
  // source that starts differently passes through unchanged.
  if (text.compare(0, desktop.size(), desktop) == 0)
    text.replace(0, desktop.size(),
                 "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                 "precision highp sampler2D;\nprecision highp sampler2DShadow;");
  return text;
#else
  return src;
#endif
}

unsigned Compile(GLenum kind, const char* source, const std::string& name) {
  unsigned s = gl::CreateShader(kind);
  // The named local keeps the characters behind src alive until ShaderSource has copied them.
  const std::string text = ForThisGl(source);
  const char* src = text.c_str();
  gl::ShaderSource(s, 1, &src, nullptr);
  gl::CompileShader(s);
  int ok = 0;
  gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {0};
    gl::GetShaderInfoLog(s, sizeof log, nullptr, log);
    Debug::LogError("render: shader '" + name + "' does not compile: " + log);
    gl::DeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

Shader::~Shader() {
  if (program_ && gl::ContextAlive()) gl::DeleteProgram(program_);
}

bool Shader::Build(const char* name, const char* vs, const char* fs) {
  name_ = name;
  unsigned v = Compile(GL_VERTEX_SHADER, vs, name_ + " vertex");
  unsigned f = Compile(GL_FRAGMENT_SHADER, fs, name_ + " fragment");
  // Checked only after both stages were compiled, so one run logs the errors of both.
  if (!v || !f) {
    if (v) gl::DeleteShader(v);
    if (f) gl::DeleteShader(f);
    return false;
  }
  unsigned p = gl::CreateProgram();
  gl::AttachShader(p, v);
  gl::AttachShader(p, f);
  gl::LinkProgram(p);
  // An attached shader is only marked here; GL frees it together with the program.
  gl::DeleteShader(v);
  gl::DeleteShader(f);
  int ok = 0;
  gl::GetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {0};
    gl::GetProgramInfoLog(p, sizeof log, nullptr, log);
    Debug::LogError("render: shader '" + name_ + "' does not link: " + log);
    gl::DeleteProgram(p);
    return false;
  }
  program_ = p;
  // Locations belong to one linked program, so those of an earlier build must not survive.
  locations_.clear();
  return true;
}

void Shader::Release() {
  if (program_ && gl::ContextAlive()) gl::DeleteProgram(program_);
  program_ = 0;
  locations_.clear();
}

void Shader::Use() const { gl::UseProgram(program_); }

int Shader::Loc(const char* uniform) {
  auto it = locations_.find(uniform);
  if (it != locations_.end()) return it->second;
  int l = gl::GetUniformLocation(program_, uniform);
  // A name the program lacks is cached as -1, which GL's uniform calls silently ignore.
  locations_[uniform] = l;
  return l;
}

void Shader::Set(const char* u, int v) { gl::Uniform1i(Loc(u), v); }
void Shader::Set(const char* u, float v) { gl::Uniform1f(Loc(u), v); }
void Shader::Set(const char* u, Vector2 v) { gl::Uniform2f(Loc(u), v.x, v.y); }
void Shader::Set(const char* u, Vector3 v) { gl::Uniform3f(Loc(u), v.x, v.y, v.z); }
void Shader::Set(const char* u, Color c) { gl::Uniform4f(Loc(u), c.r, c.g, c.b, c.a); }
void Shader::Set(const char* u, const Matrix4x4& m) { gl::UniformMatrix4fv(Loc(u), 1, GL_FALSE, m.m); }

}  // namespace Arena
