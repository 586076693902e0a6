// The whole issue as PNG pictures: one for every screen the reader shows,
// named by its stem (tools/issue/screen_list.h) with .png: intro-1.png,
// main-menu.png, f-b-01.png, ...
#pragma once
#include <string>
#include <vector>

#include "tools/base/fault.h"
#include "tools/issue/manifest.h"

// Writes every picture into dir (made when missing); the names written go to written.
bool writeIssuePngs(const IssuePlan& issue, const std::string& dir, std::vector<std::string>& written, Faults& faults);
