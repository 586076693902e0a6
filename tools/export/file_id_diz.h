// FILE_ID.DIZ, the description a board shows beside a file in its lists:
// at most 10 lines of at most 45 characters, CP437 with CR LF line ends.
// Made from the manifest's masthead (the title; volume, number and date;
// the publisher) and a line of its own (the editor's words, or what the
// issue holds: its sections and articles), words wrapped at 45 columns.
#pragma once
#include <ctime>
#include <string>

#include "tools/issue/manifest.h"

constexpr int DizLines = 10, DizColumns = 45;

// The description; about, when not empty, is the line of its own (UTF-8),
// cut where the ten lines end.
std::string fileIdDiz(const IssuePlan& issue, const std::string& about);

// The 8.3 name of the issue's archive: the title's first letters, the
// volume and the number in two digits, BRISQ308.ZIP for volume 3, number 8
// of "Brisquell Magazine"; ISSUE.ZIP without a masthead.
std::string packName(const Masthead& m);

// The date the archive's entries carry: the first of the masthead's month,
// "August 1993" being 1993-08-01 00:00 local time (as a ZIP holds dates);
// 1980-01-01 when it names none.
std::time_t packDate(const Masthead& m);
