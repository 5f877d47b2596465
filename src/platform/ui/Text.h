#pragma once
// A UI text label: UTF-8 text in DejaVu Sans, wrapped and aligned inside its
// rect, with best fit, line spacing, outline and shadow.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"

namespace Arena {

class Text : public Graphic {
 public:
  enum class Anchor {
    UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
    MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
    LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
  };
  enum class FontStyle { Normal = 0, Bold = 1 };
  enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
  enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

  /// The text shown. SetText is the one way to write it, and every write
  /// counts (revision()): a reader that kept a revision knows the text was
  /// not written since while the revision is the same.
  const std::string& text() const { return text_; }
  void SetText(std::string value);
  /// A new value at every write of the text (and a load of its fields);
  /// no two writes of any Text share one, so a Text made where a
  /// destroyed one lived does not share its revision either.
  uint64_t revision() const { return revision_; }
  /// Canvas units (pixels at canvas scale 1).
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  Anchor alignment = Anchor::UpperLeft;
  /// Multiplies the font's line distance.
  float lineSpacing = 1.0f;
  /// Pick the largest size in [min, max] at which the text fits the rect.
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  /// A dark edge around the letters (drawn as four offset copies).
  bool outline = false;
  Color outlineColor{0, 0, 0, 0.5f};
  float outlineWidth = 1.5f;
  /// A drop shadow (one offset copy).
  bool shadow = false;
  Color shadowColor{0, 0, 0, 0.35f};
  Vector2 shadowDistance{2.0f, -2.0f};

  /// Text placed in a rect, canvas units.
  struct Layout {
    int fontSize = 0;  ///< the size used (after best fit)
    std::vector<std::string> lines;
    std::vector<float> widths;
    float lineHeight = 0;
    float width = 0;   ///< widest line
    float height = 0;  ///< all lines
    bool fits = true;  ///< everything fits the rect without truncation
  };
  /// The layout for a rect of width x height canvas units, measured at
  /// pixelScale screen pixels per unit (cached until an input changes).
  const Layout& ComputeLayout(float width, float height, float pixelScale = 1.0f);
  /// The layout for the object's own rect.
  const Layout& CurrentLayout();
  /// Size the text needs without wrapping (width) / with wrapping at the rect's width (height).
  float preferredWidth();
  float preferredHeight();

  void Populate(const UiDrawContext& ctx) override;
  void Reflect(Fields& f) override;

 private:
  static uint64_t NextRevision();
  std::string text_;
  uint64_t revision_ = NextRevision();
  Layout Build(int size, float width, float height, float pixelScale) const;
  struct Key {
    std::string text;
    int fontSize, style, minSize, maxSize, hWrap, vWrap;
    bool bestFit;
    float lineSpacing, width, height, scale;
    bool operator==(const Key&) const = default;
  };
  Key key_{};
  bool hasLayout_ = false;
  Layout layout_;
  // Screen scale of the last draw (0: not drawn yet).
  float drawnScale_ = 0.0f;
  // The drawn lines' glyphs, for the font and lines they were placed for.
  Font* composedFont_ = nullptr;
  std::vector<std::string> composedLines_;
  std::vector<Font::Line> composed_;
};

}  // namespace Arena
