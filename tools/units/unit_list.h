// Naming the files an issue is built as, from its manifest alone: what
// `brisquell-content units` prints, and what the build asks for when it is
// configured, before the tool itself is built.
#pragma once
#include <string>

// Prints the name of every unit, one a line, on standard output; 0. A
// manifest with faults names none: its faults go to standard error; 1.
int printIssueUnits(const std::string& manifest);
