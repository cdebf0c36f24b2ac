#pragma once

namespace Brisvane {

// Ctrl+C (SIGINT) and a desktop's "end program" (SIGTERM) ask the game to
// quit as Escape does: the handler only records the request, which the frame
// loop, the start-up and the loaders' console pause look at, so the game
// still shuts down through deinit. A second signal while the first is being
// honoured ends the process at once, by that signal. SIGPIPE is ignored: a
// closed standard output stops the console lines, not the game.
// Call once, before anything else starts threads (the audio device).
void installQuitSignals();

// True once SIGINT or SIGTERM has arrived.
bool quitRequested();

} // namespace Brisvane
