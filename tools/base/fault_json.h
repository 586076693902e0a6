// The faults and warnings of check and lint for editors' tools: one JSON
// object a line for each, with the file, its line and column (null for a
// fault of the whole file), the screen row and column where the message
// names them (null otherwise), the rule it breaks, its severity ("fault",
// "warning" or "note") and the message as check and lint tell it, without
// the severity word.
//
// The rule is named from the message by one table (faultRule): "bytes",
// "escape-sequence", "clear-screen", "savable-page", "help-text", "field",
// "screen-scrolls", "screen-wrap", "screen-corner", "utf8-picture", "keys",
// "menu-keys", "main-menu-boxes", "manifest", "file", "pages", "style",
// and "other" for any message the table does not know.
#pragma once
#include <cstdio>
#include <string>

#include "tools/base/fault.h"

std::string faultRule(const Fault& f);

// One line of JSON for f, ending with LF.
std::string faultJson(const Fault& f);

// Every fault so, on to.
void tellFaultsJson(const Faults& faults, std::FILE* to = stdout);
