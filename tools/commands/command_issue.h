// The issue as a command that writes something of it takes it: read and
// checked, its faults told on standard error; with faults, a line that
// counts them and says what is not done ("nothing is packed"), and false.
#pragma once
#include <string>

#include "tools/issue/manifest.h"

bool checkedIssueFor(const std::string& manifest, IssuePlan& issue, const char* notDone);
