/*
 * Drives the declaration, definition and loading of the renderer's GL entry points from a single
 * list, so the three cannot drift apart. The pointers start out null and may be called only after
 * Load has returned true with a context current. Load stops at the first missing function, which
 * leaves the later pointers as they were and does not raise the flag behind ContextAlive. Unload
 * only lowers that flag: it resets no pointer and frees no GL object, so cleanup through the two
 * upload sets has to happen while the context still exists.
 */
#pragma once
// The OpenGL 3.3 core functions the renderer uses, loaded at run time through
// SDL_GL_GetProcAddress once a context exists. Types and constants come from
// the system's Khronos header; the pointers are ours. Render-internal: game
// code never calls GL.

#include <GL/glcorearb.h>

#include <unordered_set>

// X(type, name): gl::name points at the driver's gl<name>.
#define ARENA_GL_FUNCTIONS(X)                                                      \
  X(PFNGLGETSTRINGPROC, GetString)                                                 \
  X(PFNGLGETINTEGERVPROC, GetIntegerv)                                             \
  X(PFNGLGETERRORPROC, GetError)                                                   \
  X(PFNGLVIEWPORTPROC, Viewport)                                                   \
  X(PFNGLSCISSORPROC, Scissor)                                                     \
  X(PFNGLCLEARCOLORPROC, ClearColor)                                               \
  X(PFNGLCLEARPROC, Clear)                                                         \
  X(PFNGLENABLEPROC, Enable)                                                       \
  X(PFNGLDISABLEPROC, Disable)                                                     \
  X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                                 \
  X(PFNGLDEPTHMASKPROC, DepthMask)                                                 \
  X(PFNGLDEPTHFUNCPROC, DepthFunc)                                                 \
  X(PFNGLCULLFACEPROC, CullFace)                                                   \
  X(PFNGLFRONTFACEPROC, FrontFace)                                                 \
  X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)                                         \
  X(PFNGLGENTEXTURESPROC, GenTextures)                                             \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                       \
  X(PFNGLBINDTEXTUREPROC, BindTexture)                                             \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                               \
  X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                                         \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                         \
  X(PFNGLTEXPARAMETERFVPROC, TexParameterfv)                                       \
  X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                                       \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                         \
  X(PFNGLPIXELSTOREIPROC, PixelStorei)                                             \
  X(PFNGLREADPIXELSPROC, ReadPixels)                                               \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                                               \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                         \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                                               \
  X(PFNGLBUFFERDATAPROC, BufferData)                                               \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                     \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                               \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                     \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                     \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                             \
  X(PFNGLCREATESHADERPROC, CreateShader)                                           \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                                           \
  X(PFNGLCOMPILESHADERPROC, CompileShader)                                         \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                                             \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                                   \
  X(PFNGLDELETESHADERPROC, DeleteShader)                                           \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                         \
  X(PFNGLATTACHSHADERPROC, AttachShader)                                           \
  X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                               \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                                             \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                           \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                                 \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                         \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                                               \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                               \
  X(PFNGLUNIFORM1IPROC, Uniform1i)                                                 \
  X(PFNGLUNIFORM1FPROC, Uniform1f)                                                 \
  X(PFNGLUNIFORM2FPROC, Uniform2f)                                                 \
  X(PFNGLUNIFORM3FPROC, Uniform3f)                                                 \
  X(PFNGLUNIFORM4FPROC, Uniform4f)                                                 \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                                   \
  X(PFNGLDRAWELEMENTSPROC, DrawElements)                                           \
  X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)                         \
  X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)                                           \
  X(PFNGLDRAWARRAYSPROC, DrawArrays)                                               \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                                     \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                               \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                                     \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                           \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)                     \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                       \
  X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                                   \
  X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                             \
  X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                                   \
  X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, RenderbufferStorageMultisample)       \
  X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                                     \
  X(PFNGLDRAWBUFFERPROC, DrawBuffer)                                               \
  X(PFNGLREADBUFFERPROC, ReadBuffer)                                               \
  X(PFNGLFLUSHPROC, Flush)                                                         \
  X(PFNGLFINISHPROC, Finish)

namespace Arena::gl {

// Turns each pair of the list into an extern declaration: X(PFNGLCLEARPROC, Clear) becomes "extern
// PFNGLCLEARPROC Clear;", called as gl::Clear(mask). GL.cpp expands the same pair to a definition
// set to nullptr, and Load expands it to a lookup of "glClear". The name must therefore be the GL
// name without its gl prefix, spelled exactly, because Load builds the lookup string from it. The
// type must belong to that same function: the address is cast to it, so the compiler cannot notice
// a mismatched pair.
#define ARENA_GL_DECLARE(type, name) extern type name;
// Adding a pair to the list is enough to have it declared, defined and loaded, but it also makes
// the function mandatory: if the lookup gives null, Load fails and nothing is drawn. A function
// that a platform lacks needs a substitute in Find, as glDrawBuffer has under Emscripten. The
// expansion stands inside the namespace so that short names such as Enable, Clear and Flush stay
// out of the global scope. The helper macro is dropped right after use, while ARENA_GL_FUNCTIONS
// must stay defined because GL.cpp expands it twice more.
ARENA_GL_FUNCTIONS(ARENA_GL_DECLARE)
#undef ARENA_GL_DECLARE

/// Loads every function of the list from the current context; false (and one
/// logged line naming the first missing function) when one is absent.
bool Load();
/// True between a successful Load and Unload: GL objects may be made and freed.
bool ContextAlive();
/// The context is going away: later frees of GL objects are skipped.
void Unload();

/// Textures and meshes that hold GL names of the current context, so closing
/// the window can free them and clear their names (a later window uploads
/// them afresh instead of using another object's names). Never destroyed.
std::unordered_set<void*>& UploadedTextures();
// Kept apart from the textures because a void* does not say what it points to: whoever walks a set
// must cast each entry back to the type that was put in. An object has to leave its set before it
// is deleted, or the walk at window close would follow a dangling pointer. Adding the same object
// twice leaves one entry. The set is allocated on first use and not deleted, so destructors of
// static objects that run at program exit can still reach it.
std::unordered_set<void*>& UploadedMeshes();

}  // namespace Arena::gl
