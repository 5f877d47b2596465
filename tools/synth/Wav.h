#pragma once
// Writes mono 16-bit PCM WAV files.

#include <string>
#include <vector>

namespace Synth {

/// Writes samples (-1..1, clipped) as a mono 16-bit PCM WAV at rate Hz.
/// False, with a reason in error, when the file cannot be written.
bool WriteWav(const std::string& path, const std::vector<float>& samples, int rate, std::string& error);

}  // namespace Synth
