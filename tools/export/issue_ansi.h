// The pictures of an issue as .ans files for the ANSI-art world: every
// screen the reader shows that is a picture (intro, menu, single and closing
// screens, the pages of single-article sections; not the plain pages of
// savable articles, not the help texts), its bytes as they are followed by
// a SAUCE record (tools/sauce.h): the title from the manifest, the artist
// and group from the signature the picture shows (the style rules' artists
// and groups), 80 x 25, the font IBM VGA in nine-pixel letters. What the
// picture's own record says of date and comments is kept, and of artist and
// group when it shows no signature. Named as the static site names its
// pages with .ans for .html: main-menu.ans, b-a.ans, a-01.ans.
#pragma once
#include <string>
#include <vector>

#include "dos/screen.h"
#include "tools/base/fault.h"
#include "tools/base/sauce.h"
#include "tools/checks/style_rules.h"
#include "tools/issue/manifest.h"
#include "tools/issue/screen_list.h"

struct Signature {
    std::string artist, group;  // empty when the picture shows none
};

// The first artist and the first group of the rules whose names (a group's
// signature) the screen shows as whole words.
Signature signatureOf(const Screen& s, const StyleRules& rules);

// The record a page of the site is written with.
SauceRecord pictureRecord(const IssueScreen& page, const StyleRules& rules);

bool writeIssueAnsi(const IssuePlan& issue, const StyleRules& rules, const std::string& dir,
                    std::vector<std::string>& written, Faults& faults);
