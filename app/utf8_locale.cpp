#include "utf8_locale.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <strings.h>
#include <string>

namespace {
bool isUtf8(const char *codeset) { return strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0; }

// The categories that LC_ALL sets, besides the character type.
constexpr const char *kOtherCategories[] = {"LC_COLLATE",   "LC_MESSAGES", "LC_MONETARY",      "LC_NUMERIC",
                                            "LC_TIME",      "LC_ADDRESS",  "LC_IDENTIFICATION", "LC_MEASUREMENT",
                                            "LC_NAME",      "LC_PAPER",    "LC_TELEPHONE"};
} // namespace

void handleCharactersAsUtf8()
{
    if (!std::setlocale(LC_ALL, "")) // a locale that is not installed: the toolkit's C.UTF-8 copes
        std::setlocale(LC_ALL, "C");
    if (isUtf8(nl_langinfo(CODESET)))
        return;
    // The user's language in UTF-8 where it is installed, else C.UTF-8.
    std::string name = std::setlocale(LC_CTYPE, nullptr);
    name = name.substr(0, name.find_first_of(".@")) + ".UTF-8";
    if (!std::setlocale(LC_CTYPE, name.c_str())) {
        name = "C.UTF-8";
        if (!std::setlocale(LC_CTYPE, name.c_str()))
            return; // no UTF-8 locale at all: let the toolkit say so
    }
    // The toolkit reads the locale again from the environment, where LC_ALL
    // would override the character type: give its value to each other
    // category instead.
    if (const char *all = std::getenv("LC_ALL"); all && *all) {
        const std::string everything = all;
        for (const char *category : kOtherCategories)
            setenv(category, everything.c_str(), 1);
        unsetenv("LC_ALL");
    }
    setenv("LC_CTYPE", name.c_str(), 1);
}
