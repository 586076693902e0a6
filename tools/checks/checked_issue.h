// An issue read (tools/issue/issue_load.h) and held to every rule the reader
// relies on as it is read: each text's rules, the keys of the menus, where
// every screen lands and the keys the menu pictures show. The one call for a
// command that needs the issue loaded and checked.
#pragma once
#include <string>

#include "tools/base/fault.h"
#include "tools/issue/issue_load.h"

// Reads the manifest and every text it names into issue, checks them all, and
// sorts sections and items into key order. True when nothing is wrong.
bool loadCheckedIssue(const std::string& manifestPath, IssuePlan& issue, Faults& faults);
