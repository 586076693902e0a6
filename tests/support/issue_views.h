// What the issue's screens look like on standard output, and key presses as
// a recording holds them: the terms the whole-reader tests speak in.
#pragma once
#include <string>

#include "content/issue.h"
#include "support/run_reader.h"

inline const Issue& issue() { return theIssue(); }
inline const Section& section(char key) { return *findSection(theIssue(), key); }
inline std::string mainMenu() { return shown(theIssue().mainMenuScreen); }
inline std::string menuOf(char key) { return shown(section(key).menu->menuScreen); }
// An extended key in a recording: 0, then its scan code.
inline std::string ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }
// The pager prompt as standard output carries it.
inline const std::string Prompt =
    dos("\n   <D>Pgdown  <U>PgUp  <B>Begin  <L>Last Page   <ESC>Quit this article");
