// The keys that lead the reader to the screen an address names: the path of
// keys the reader gives as its place (reader/place_path.h) and the web
// edition as its address, "W/A/3" (a section, an item, its third page),
// "F/A/B", "W/help", "intro/2", "closing/1", "" for the main menu. The path
// is followed on the issue's own model, so a step the issue does not have
// (no such key, a page past the article's last) ends it: the reader then
// opens at the screen the steps before it reach, and the step is told.
#pragma once
#include <string>
#include <vector>

#include "content/issue.h"

struct AddressWalk {
    int introsToPass = 2;   // the intro screens to leave with a key each before the keys below
    std::vector<int> keys;  // DOS key codes from the main menu on (an extended key as 0 and its code)
    std::string reached;    // the place the walk ends at, in the same form
    std::string lacking;    // what of the address the issue does not have, in words; empty when none
};

AddressWalk walkToAddress(const Issue& issue, const std::string& address);
