// Writes a key recording that shows every screen of the issue exactly once:
// the intro screens, every menu, every page of every article, every single
// screen, and the closing screens.   issue_walk [/0] > walk.keys
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/support/issue_walk_keys.h"

int main(int argc, char** argv)
{
    const bool plain = argc > 1 && std::strcmp(argv[1], "/0") == 0;
    const std::string keys = (plain ? "" : "  ") + wholeIssueWalk() + (plain ? "Q " : "Q   ");
    std::fwrite(keys.data(), 1, keys.size(), stdout);
}
