#pragma once

// Where the user's locale does not handle characters as UTF-8 (the C or
// POSIX locale of minimal systems, ssh sessions, cron and containers), takes
// the same locale in UTF-8 for character handling, or C.UTF-8 where there is
// none, as the toolkit would do itself, but without its four-line warning on
// every start. The other categories, and a UTF-8 locale of the user's own,
// stay as they are. Call before the application is created.
void handleCharactersAsUtf8();
