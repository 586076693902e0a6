// How a command of brisquell-content tells its use: each of its forms is a
// line of the words after the program's name, and its usage prints them
// under "usage: " with the program's name before each.
#pragma once
#include <string>

// The forms as usage lines: the first after "usage: " when first, every other
// indented under it; each line ends with LF.
std::string usageLines(const char* forms, bool first = true);

// A wrong use of the command name: what is wrong, then its usage, on standard
// error. Returns the exit status of a wrong use, 2.
int wrongUse(const char* name, const char* forms, const std::string& why);
