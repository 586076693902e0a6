/*
 * Turns a command's forms, parted by LF, into usage lines, on their own or after the reason a use
 * was wrong.
 */
#include "tools/commands/command_usage.h"

#include <cstdio>

std::string usageLines(const char* forms, bool first)
{
    std::string out;
    for (const char* f = forms; *f != '\0';) {
        out += first ? "usage: " : "       ";
        first = false;
        out += "brisquell-content ";
        while (*f != '\0' && *f != '\n')
            out += *f++;
        out += '\n';
        // A last form without its LF still gets a whole line, and one with it adds no empty line.
        if (*f == '\n')
            ++f;
    }
    return out;
}

int wrongUse(const char* name, const char* forms, const std::string& why)
{
    std::fprintf(stderr, "brisquell-content %s: %s\n%s", name, why.c_str(), usageLines(forms).c_str());
    return 2;
}
