#pragma once
// The shared part of the two counters (ScoreAddAnimator, CoinsEvent): where
// a count starts from, read from the label as it stands.

#include <string>

namespace Arena {

/// The label's text as a decimal 32-bit integer (surrounding spaces and one
/// sign allowed). Empty text is 0 without a message; any other text that is
/// not an integer logs the parse error and gives 0.
int CountStartFromLabel(const std::string& text);

}  // namespace Arena
