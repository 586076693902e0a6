// A fault found in an issue's texts or manifest, told in words an editor
// understands, with where it is.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

struct Fault {
    std::string file;  // as the editor would type it: the manifest's directory joined with the entry
    int line = 0;      // 1-based; 0 when the fault concerns the whole file
    int column = 0;    // 1-based; 0 when not applicable
    std::string message;
    bool warning = false;  // told, but the issue is still fine
    int alsoCounts = 0;    // a summary line ("and N more like it") stands for N faults more
};

using Faults = std::vector<Fault>;

// "file:line:column: message", the form compilers and editors understand;
// "file:line:column: warning: message" for a warning.
std::string formatFault(const Fault& f);

// Every fault, a line each in that form, on to.
void tellFaults(const Faults& faults, std::FILE* to = stderr);

// The faults among faults, warnings left out, counting those a summary
// line ("and N more like it") stands for.
std::size_t faultCount(const Faults& faults);

// text fit to stand in a message on a terminal: printable ASCII and
// well-formed UTF-8 characters as they are, every other byte (a control
// byte, an escape, a byte that is not UTF-8) written as \xNN.
std::string printableText(const std::string& text);
