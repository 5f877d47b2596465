#pragma once
// The draw phase. A Module that, with a window open, draws every enabled
// MeshRenderer from Camera::main() (sky, shadow map of the directional light,
// opaque then see-through objects), then DrawList2D's quads on top, into a
// 4x multisampled offscreen target of the game area's size; takes requested
// screenshots from it; copies it into the window's letterbox and presents.
// Headless it draws nothing but still empties DrawList2D every frame.
//
// It runs late in the draw phase (order 1000), after the UI filled the list.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/render/DrawList2D.h"

namespace Arena {

class Renderer : public Module {
 public:
  /// The one renderer; joins the engine's frame on first call.
  static Renderer& Get();

  void OnInput() override;
  void OnDraw() override;
  void OnReset() override;

  /// Side of the square shadow map in texels.
  int shadowMapSize = 2048;
  /// Brightness before highlights roll off (lit materials).
  float exposure = 1.5f;
  /// Colour of the bars around the game area.
  Color barColor = Color::Hex(0x101418);

  /// Figures of the last drawn frame.
  struct Stats {
    int drawCalls = 0;
    int triangles = 0;
    int quads = 0;
    /// Samples a pixel of this frame's 3D target (0: no camera, nothing multisampled).
    int msaaSamples = 0;
    /// Main-thread CPU time of the draw phase's GL work, microseconds: the
    /// calls into the GL driver and the present (with a software GL driver,
    /// its vertex work too). The rest of the draw phase (what is drawn, in
    /// which order, with which values) is not in it.
    double glCpuUs = 0;
  };
  /// Fill Stats::glCpuUs (0 otherwise): four reads a frame of the thread's
  /// CPU clock, a system call each.
  bool measureGlCpu = false;
  const Stats& stats() const { return stats_; }
  /// Tests: while set, each drawn frame keeps what it puts in the window
  /// (the whole drawable, bars included: RGBA rows bottom to top), read just
  /// before the swap.
  bool keepWindowPixels = false;
  /// Tests: while set, a draw phase with no screenshot asked for draws
  /// nothing (its 2D list is emptied as always), so a test that waits
  /// through seconds of game time in a window pays for the frames it shoots.
  bool skipDrawing = false;
  const std::vector<uint8_t>& windowPixels() const { return windowPixels_; }
  /// The 2D quads of the last draw phase, in drawing order (window or
  /// headless), so tests can see what the UI drew. Valid until the next draw phase.
  const std::vector<Quad2D>& lastQuads() const { return lastQuads_; }

  /// Called by Window::Open once GL functions are loaded; false when the
  /// shaders or targets cannot be made.
  bool InitGL();
  /// Draws one small frame of every kind a match frame draws (shadow map,
  /// sky, solid and see-through surfaces with each kind of picture, screen
  /// quads, clipped or not, the resolve and the copy to the window) into
  /// the targets of the game area's size w x h. A driver that builds its
  /// shader code at first use (Mesa's) does it for these draws. The draw
  /// phase runs it once per context, right after its first frame is on
  /// screen; it touches no scene, mesh or texture of the game, and nothing
  /// of it is shown (the next frame draws over it).
  void WarmUp(int w, int h);
  /// Called by Window::Close while the context still lives.
  void ReleaseGL();
  /// Makes sure t is on the GPU (uploads it when its version changed), with
  /// a mip chain when it is drawn on 3D surfaces; returns the GL name.
  unsigned Upload(Texture& t, bool mipmaps = false);

  struct Impl;

 private:
  Renderer();
  ~Renderer() override;
  void FinishQuads();
  /// Sends the frame's screen quads (the UI's, then the vibration flash's)
  /// to the GPU, with the pictures they show.
  void UploadQuads(const std::vector<Quad2D>& ui, const std::vector<Quad2D>& flash);
  /// Draws screen quads over what is in the bound target (w x h pixels);
  /// their corners were uploaded from the first-th quad on.
  void DrawQuads(const std::vector<Quad2D>& quads, size_t first, int w, int h);
  std::unique_ptr<Impl> impl_;
  Stats stats_;
  std::vector<Quad2D> lastQuads_;
  std::vector<uint8_t> windowPixels_;
};

}  // namespace Arena
