#pragma once
// The balance sweep's picture: a bar chart of the win rate per level, bars
// coloured by the kind of match (the share of runs that never ended stacked
// on top in grey), with axes, grid lines at every 25 %, level
// numbers under the bars, a legend and a title, in the UI's font (DejaVu
// Sans through SDL_ttf; block digits when the font cannot be opened).

#include <string>
#include <vector>

#include "devtools/BalanceReport.h"

namespace Arena::Balance {

/// Colour of a kind of match (1 to 4; grey otherwise), as 0xRRGGBB.
unsigned KindColor(int kind);

/// Draws the chart as RGBA pixels, rows top to bottom; width and height are
/// chosen from the number of levels (at least 640 x 400).
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  /// Where the bars stand: x of each bar's centre, in level order; the
  /// plot's bottom row (win rate 0) and its height in rows (win rate 1).
  std::vector<int> barCentres;
  int plotBottom = 0, plotHeight = 0;
  /// The pixel at (x, y), y from the top, as 0xRRGGBB.
  unsigned At(int x, int y) const;
};
Picture DrawChart(const std::vector<LevelFigures>& levels, int runsPerLevel);

/// DrawChart written as a PNG file (stb_image_write). False and error set
/// when the file cannot be written.
bool WriteChart(const std::string& path, const std::vector<LevelFigures>& levels, int runsPerLevel,
                std::string& error);

}  // namespace Arena::Balance
