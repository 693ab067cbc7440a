#pragma once

// How the program ends when it is not the player who ends it.

// SIGTERM, SIGINT and SIGHUP end the event loop at once with status 0: the
// game keeps nothing, so nothing is lost. Call once the application exists.
void endOnTerminationSignals();

// When the connection to the display breaks, the program ends at once with
// status 1 and one line that says so plainly, in place of the toolkit's own
// words, however often it reports the break. Call before the application is
// created.
void reportALostDisplayInOneLine();

// Ends the process with `status` once the event loop has returned, without
// the toolkit's teardown: the game keeps nothing to save, and on Wayland that
// teardown can hang for good (seen with Qt 6.4 and 6.8: one of its event
// threads quits with a read it prepared left open, and the other waits in
// wl_display_read_events for that read while the main thread waits for it
// to quit). Output is flushed first, and a build with AddressSanitizer
// checks for leaks first, as it would at a normal exit.
[[noreturn]] void endProcessAtOnce(int status);
