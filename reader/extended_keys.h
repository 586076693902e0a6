// The extended-key filter and the help popup.
#pragma once
#include <cstdint>

enum HelpKind : int { MenuHelp = 1, ArticleHelp = 2 };

// Call right after a key read returned 0: reads the second code, shows the
// help popup for F1, and passes on only the codes the pager knows.
std::uint8_t readExtendedKey(HelpKind kind);
void showHelp(HelpKind kind);
