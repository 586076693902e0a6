// Writing a checked issue as C++ units that hold it as static, read-only
// data: one unit per section, one per submenu, the issue-wide screens with
// the issue itself, and the closing screens.
#pragma once
#include <string>
#include <vector>

#include "tools/fault.h"
#include "tools/manifest.h"

// The files writeIssueUnits writes, without directory: the header
// issue_units.h, then the .cpp units.
std::vector<std::string> issueUnitNames(const IssuePlan& issue);

// Writes them into outDir (which must exist). False, with a fault, when a
// file cannot be written.
bool writeIssueUnits(const IssuePlan& issue, const std::string& outDir, Faults& faults);

// The bytes as the body of a C++ string literal, split into lines after each
// LF and every few dozen characters, each line indented and quoted. Bytes
// that are not plain printable ASCII are written as three-digit octal
// escapes, which never take in a following character.
std::string cppLiteral(const std::string& bytes, const std::string& indent);
