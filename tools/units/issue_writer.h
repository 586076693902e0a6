// Writing a checked issue as C++ units that hold it as static, read-only
// data: one unit per section, one per submenu, the issue-wide screens with
// the issue itself, and the closing screens.
#pragma once
#include <string>
#include <vector>

#include "tools/base/fault.h"
#include "tools/issue/manifest.h"

// One file the issue is written as: its name without directory, and what it holds.
struct IssueUnit {
    std::string name;
    enum Kind { Header, Front, Closing, Section, Submenu } kind;
    const PlannedSection* section;  // Section, Submenu
    const PlannedItem* submenu;     // Submenu
};

// The files an issue is written as: the header issue_units.h, the unit of
// the issue-wide screens, the closing screens' unit, then one unit per
// section and per submenu. The manifest's entries alone decide them, so the
// build can ask for the list before any text is read.
std::vector<IssueUnit> issueUnits(const IssuePlan& issue);

// Writes every unit into outDir (which must exist). False, with a fault,
// when a file cannot be written.
bool writeIssueUnits(const IssuePlan& issue, const std::string& outDir, Faults& faults);

// The bytes as the body of a C++ string literal, split into lines after each
// LF and every few dozen characters, each line indented and quoted. Bytes
// that are not plain printable ASCII are written as three-digit octal
// escapes, which never take in a following character.
std::string cppLiteral(const std::string& bytes, const std::string& indent);
