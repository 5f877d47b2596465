#pragma once
// Where the test ads sit on the screen, in screen pixels (origin
// bottom-left). Drawing and pointer hits both use these, so a press lands on
// exactly what is drawn. Sizes are in dp scaled to the screen: 360 dp across.

#include "platform/ads/AdTypes.h"
#include "platform/core/Math.h"

namespace Arena::AdLayout {

/// Pixels per dp for a screen w pixels wide.
float DpScale(int w);
/// The full-width strip a banner occupies (its background colour fills it).
Rect BannerStrip(AdViewPosition p, int w, int h);
/// The 320x50 dp banner creative inside its strip.
Rect BannerCreative(AdViewPosition p, int w, int h);
/// The 300x250 dp medium rectangle.
Rect MRecRect(AdViewPosition p, int w, int h);
/// The creative card in the middle of a full-screen ad.
Rect FullscreenCard(int w, int h);
/// The close button of a full-screen ad (top right); the rewarded countdown shows in its place.
Rect CloseButton(int w, int h);
/// The rewarded countdown bar along the top of the screen.
Rect CountdownBar(int w, int h);

}  // namespace Arena::AdLayout
