// The issue's articles as plain text: each article's pages as F2 saves them,
// in UTF-8 with LF line ends, one file per article named by section and title.
#pragma once
#include <string>
#include <vector>

#include "tools/base/fault.h"
#include "tools/issue/manifest.h"

// The pages as the saved file holds them after its notice header: each page
// without its escape sequences, a CR before every LF and after every 80
// columns, each LF stored as CR LF.
std::string savedPages(const std::vector<PlannedText>& pages);

// DOS text as UTF-8 with LF line ends: CRs before an LF, and a run of CRs
// alone, end one line; every other byte is the CP437 glyph it shows.
std::string dosTextAsUtf8(const std::string& dos);

// The text of an article. A savable article is its saved form; the article
// of a single-article section, whose pages are pictures that F2 does not
// save, is the text its screens show, row by row, a blank line between pages.
std::string articleText(const PlannedArticle& article, bool savable);

// Lower-case letters and digits, apostrophes left out, every other run of
// characters one '-': "Editor's Corner" is "editors-corner". At most 40
// characters, cut at the end of a word where one is near.
std::string slug(const std::string& title);

// "e-editors-corner--a-the-sysop-summit-keynote.txt" for item A of section E,
// "a-announcements.txt" for the article of section A.
std::string articleFileName(const PlannedSection& section, const PlannedItem* item);

// Writes every article of the issue into dir (made when missing); the names
// written go to written, in key order.
bool writeArticleTexts(const IssuePlan& issue, const std::string& dir, std::vector<std::string>& written,
                       Faults& faults);
