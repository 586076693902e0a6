// Where a program the tests run is found on PATH.
#pragma once
#include <initializer_list>
#include <string>

// The first of these names that is an executable on PATH (or, without a
// PATH, in /usr/bin and /bin); empty when none is.
std::string findOnPath(std::initializer_list<const char*> names);
