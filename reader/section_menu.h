// The section controller: a section's menu and its items, or the single
// article of a section that has no menu.
#pragma once
#include "content/issue.h"

void runSection(const Section& section);
void runSubmenu(const Menu& menu);
