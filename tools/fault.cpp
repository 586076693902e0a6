#include "tools/fault.h"

std::string formatFault(const Fault& f)
{
    std::string out = f.file;
    if (f.line > 0) {
        out += ":" + std::to_string(f.line);
        if (f.column > 0)
            out += ":" + std::to_string(f.column);
    }
    out += ": " + f.message;
    return out;
}
