#pragma once

// How the program ends when it is not the player who ends it.

// SIGTERM, SIGINT and SIGHUP end the event loop at once with status 0: the
// game keeps nothing, so nothing is lost. Call once the application exists.
void endOnTerminationSignals();

// The toolkit ends the program with status 1 when the connection to the
// display breaks; this makes its word one line that says so plainly. Call
// before the application is created.
void reportALostDisplayInOneLine();
