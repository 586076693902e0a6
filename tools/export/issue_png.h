// The whole issue as PNG pictures: one for every screen the reader shows,
// named as the static site names its pages (tools/issue_site.h) with .png
// for .html: intro-1.png, main-menu.png, f-b-01.png, ...
#pragma once
#include <string>
#include <vector>

#include "tools/base/fault.h"
#include "tools/issue/manifest.h"

// The picture's file name for a page of the site.
std::string pngName(const std::string& siteFile);

// Writes every picture into dir (made when missing); the names written go to written.
bool writeIssuePngs(const IssuePlan& issue, const std::string& dir, std::vector<std::string>& written, Faults& faults);
