// Checking the texts of an issue against its style rules (tools/style_rules.h):
// the words of every page as written, the words of every picture as the
// screen shows them, and the key colour of the menu pictures. What it finds
// are warnings, with the place in the file (and on the screen for a
// picture); nothing stops a build.
#pragma once
#include <string>
#include <vector>

#include "tools/base/fault.h"
#include "tools/checks/style_rules.h"
#include "tools/draw/unwatched_console.h"
#include "tools/issue/manifest.h"

// Where a rule is broken in a line of words: [at, at + length) and why.
struct WordIssue {
    std::size_t at, length;
    std::string message;
};

// The words of one line that break the rules, in order of place. file is the
// text the line is in, as the manifest names it, for the phrases kept there.
std::vector<WordIssue> wordIssues(const std::string& line, const StyleRules& rules, const std::string& file = {});

// One text's warnings: a page or help text by its lines, a screen or picture
// page by the rows it shows. A menu picture (menu true) is also checked for
// the key colour: only single letters, the keys, are drawn in it.
void lintText(const PlannedText& text, TextRole role, bool menu, const StyleRules& rules, Faults& warnings);

// Every text of the issue.
void lintIssue(const IssuePlan& issue, const StyleRules& rules, Faults& warnings);
