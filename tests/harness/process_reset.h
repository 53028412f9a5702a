// resetProcessState(): every process-wide object of the game, from the engine's caches to the
// scene registry, back to its first state, as a new process would have it. The fixtures call
// it when a test starts and when it ends instead of resetting objects one by one.
#pragma once

namespace whelpwise_testing {

/// Empties the engine's texture and sprite-frame caches and its file look-ups (search paths
/// included, but for the test data folder, which stays an asset folder); forgets ZRUtils' state
/// (bridge flags and kept answers, the pending answer, the sound registry and mute flags, click
/// times, the random generator, the timer's counter), the skeleton data and its background loader,
/// the claimed moving touch, the build settings and the toolbars' key state; resets the sound
/// controller, the game data, the language and the sound table; drops the loading scene's layout
/// factory and its kept scene change, the splash's welcome builder, the nurse's messages and the
/// scene table's registry entries. What a fixture installs (the bridge host, the audio backend,
/// the key-value store, the clock, the view, a language override) stays: the fixture owns it.
/// Game thread, with no scene running.
void resetProcessState();

}  // namespace whelpwise_testing
