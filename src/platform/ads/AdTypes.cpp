/*
 * Turns a format into a static string literal, which callers must not free.
 */
#include "platform/ads/AdTypes.h"

namespace Arena {

const char* AdFormatName(AdFormat f) {
  switch (f) {
    case AdFormat::Banner: return "banner";
    case AdFormat::MRec: return "mrec";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
  }
  // Reached only by values outside the four enumerators, such as a cast integer 7.
  return "banner";
}

}  // namespace Arena
