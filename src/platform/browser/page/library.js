// Page helpers of emscripten that SDL's browser audio calls from its inline
// JavaScript (which declares no dependencies of its own): kept in the build.
mergeInto(LibraryManager.library, {
  arena_sdl_helpers__deps: ["$autoResumeAudioContext", "$dynCall"],
  arena_sdl_helpers: function() {},
});
