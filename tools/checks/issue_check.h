// Checking a whole issue: the manifest, every file it names, and every rule
// the reader relies on. All faults are collected, not only the first.
#pragma once
#include <string>

#include "tools/base/fault.h"
#include "tools/issue/manifest.h"

// Reads the manifest and every text it names into issue, checks them all, and
// sorts sections and items into key order. True when nothing is wrong.
bool loadIssue(const std::string& manifestPath, IssuePlan& issue, Faults& faults);

// Bytes of text the issue holds, help texts included.
std::size_t issueBytes(const IssuePlan& issue);
int issueTextCount(const IssuePlan& issue);
