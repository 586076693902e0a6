/*
 * Tries every PATH directory for one name before moving to the next, so the order of names
 * outweighs the order of directories.
 */
#include "support/find_on_path.h"

#include <cstdlib>
#include <sstream>
#include <unistd.h>

std::string findOnPath(std::initializer_list<const char*> names)
{
    const char* path = std::getenv("PATH");
    for (const char* name : names) {
        std::stringstream ss(path ? path : "/usr/bin:/bin");
        for (std::string d; std::getline(ss, d, ':');) {
            // An empty PATH entry means the current directory.
            const std::string f = (d.empty() ? "." : d) + "/" + name;
            if (::access(f.c_str(), X_OK) == 0)
                return f;
        }
    }
    return {};
}
