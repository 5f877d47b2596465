/*
 * Draws short strings as rectangles from a table of 5x7 bitmaps. AppendCentered chooses a cell
 * size, measures the text with Width and Height and hands the corner to Append, which looks up
 * each character and emits its lit cells. Width and Append share the same advance of six cells per
 * character, five for the glyph and one for the gap, and must change together.
 */
#include "platform/ads/AdPixelText.h"

#include <algorithm>
#include <cmath>

namespace Arena::AdPixelText {

namespace {
struct Glyph {
  char c;
  // Each string needs five characters, since Append reads columns 0 to 4 without checking the
  // length.
  const char* rows[7];  // top row first, '#' lit
};

// clang-format off
const Glyph kGlyphs[] = {
  {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
  {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
  {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
  {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
  {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
  {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
  {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
  {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
  {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
  {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
  {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
  {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
  {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
  {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
  {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
  {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
  {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
  {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
  {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
  {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
  {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
  {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
  {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
  {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
};
// clang-format on

const Glyph* Find(char c) {
  for (const Glyph& g : kGlyphs)
    if (g.c == c) return &g;
  // A space or lowercase letter ends here; Append then draws nothing but still advances.
  return nullptr;
}
}  // namespace

float Width(const std::string& text, float cell) {
  if (text.empty()) return 0;
  // No gap follows the last glyph: the seven characters of TEST AD take 6 * 7 - 1 = 41 cells.
  return (6.0f * text.size() - 1.0f) * cell;
}

void Append(std::vector<Quad2D>& out, const std::string& text, Vector2 origin, float cell, Color color) {
  float x0 = origin.x;
  for (char c : text) {
    if (const Glyph* g = Find(c)) {
      for (int row = 0; row < 7; ++row) {
        const char* bits = g->rows[row];
        // Row 0 is the top of the glyph while y grows upwards, so it lies six cells above the
        // origin.
        float y = origin.y + (6 - row) * cell;
        // One quad per run of lit cells keeps the list short.
        for (int col = 0; col < 5;) {
          if (bits[col] != '#') {
            ++col;
            continue;
          }
          // For the row ##.## this gives two quads, each two cells wide, at columns 0 and 3.
          int end = col;
          while (end < 5 && bits[end] == '#') ++end;
          Quad2D q;
          q.rect = {x0 + col * cell, y, (end - col) * cell, cell};
          q.color = color;
          out.push_back(q);
          col = end;
        }
      }
    }
    x0 += 6 * cell;
  }
}

void AppendCentered(std::vector<Quad2D>& out, const std::string& text, Vector2 centre, float maxWidth,
                    float maxCell, Color color) {
  // Zero characters would make the divisor below -1.
  if (text.empty()) return;
  float cell = std::min(maxCell, maxWidth / (6.0f * text.size() - 1.0f));
  // Whole-pixel cells keep the strokes even: TEST AD in 100 pixels gives 100 / 41 = 2.4, hence 2.
  // The lower bound keeps the text from vanishing.
  cell = std::max(1.0f, std::floor(cell));
  Append(out, text, {std::round(centre.x - Width(text, cell) * 0.5f), std::round(centre.y - Height(cell) * 0.5f)},
         cell, color);
}

}  // namespace Arena::AdPixelText
