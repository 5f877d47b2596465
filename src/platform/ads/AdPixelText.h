#pragma once
// Block letters for the test ads, drawn as plain quads (5x7 cells per glyph),
// so the ads need no font or texture. Knows the capitals and digits the test
// ads use; other characters leave a gap.

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/DrawList2D.h"

namespace Arena::AdPixelText {

/// Width in pixels of text drawn with cells of cell pixels.
float Width(const std::string& text, float cell);
/// Height in pixels (7 cells).
inline float Height(float cell) { return 7 * cell; }
/// Appends the quads of text with its bottom-left corner at origin.
void Append(std::vector<Quad2D>& out, const std::string& text, Vector2 origin, float cell, Color color);
/// Appends text centred on centre, with the cell size that fits it into
/// maxWidth at most and maxCell at most.
void AppendCentered(std::vector<Quad2D>& out, const std::string& text, Vector2 centre, float maxWidth,
                    float maxCell, Color color);

}  // namespace Arena::AdPixelText
