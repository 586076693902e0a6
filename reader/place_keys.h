// The keys that take the reader from its start to the screen a place path
// names (reader/place_tracking.h): the web edition's addresses and --at. The
// path is read step by step against the issue: a step the issue does not
// have there ends it, so the screen reached is the one before that step; a
// page number past an article's end is its last page. A leading "#" (an
// address copied from the page) and empty steps are passed over; letters
// match in either case.
#pragma once
#include <string>
#include <string_view>

#include "content/issue.h"

struct PlaceKeys {
    // An intro screen to stop at ("intro/2"); empty: on past the intro
    // screens, each taken by a Space.
    std::string stopAt;
    // The key codes pressed from the main menu on, an extended key as 0
    // and its scan code.
    std::string presses;
    // The place reached, as the reader names it there.
    std::string place;
};

PlaceKeys placeKeys(const Issue& issue, std::string_view path);
