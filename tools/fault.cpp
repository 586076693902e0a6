/*
 * Turns faults into lines an editor can follow and counts the errors among them, so that a warning
 * is told without counting against the issue.
 */
#include "tools/fault.h"

#include <cstdio>

std::string formatFault(const Fault& f)
{
    std::string out = f.file;
    if (f.line > 0) {
        out += ":" + std::to_string(f.line);
        if (f.column > 0)
            out += ":" + std::to_string(f.column);
    }
    out += f.warning ? ": warning: " : ": ";
    out += f.message;
    return out;
}

std::size_t faultCount(const Faults& faults)
{
    std::size_t n = 0;
    // A warning adds 0 whatever its alsoCounts; an error with alsoCounts 4 adds 5.
    for (const Fault& f : faults)
        n += f.warning ? 0 : 1 + static_cast<std::size_t>(f.alsoCounts);
    return n;
}

void tellFaults(const Faults& faults, std::FILE* to)
{
    for (const Fault& f : faults)
        std::fprintf(to, "%s\n", formatFault(f).c_str());
}
