#pragma once
// The audio layer's part in the frame: at the end of each frame it hands
// changed volumes of playing sources to the device; on Engine::Reset it stops
// every voice and forgets decoded clips and missing-clip reports.

namespace Arena::AudioModule {

/// Registers the module with the engine once (every audio entry point calls it).
void Install();

}  // namespace Arena::AudioModule
