// Finding what a file is in an issue: the manifest that names it, the role
// it plays there (which decides how the reader shows it and which rules it
// keeps) and what the checker says of it.
#pragma once
#include <string>

#include "tools/base/fault.h"
#include "tools/draw/unwatched_console.h"

struct LookedUpText {
    bool readable = false;  // the file could be read
    std::string text;       // its bytes, without a DOS end-of-file byte and SAUCE record, fields filled
    TextRole role = TextRole::Screen;
    std::string manifest;  // the manifest that names the file; empty when none does
    Faults faults;         // what the checker reports about this file
};

// The issue.manifest in dir or the nearest folder above it; empty when none.
std::string nearestManifest(const std::string& dir);

// Looks file up in manifest (when empty: the nearest issue.manifest above the
// file). A file no manifest names is judged by its name: page-N.txt is a page
// of a savable article, page-N.ans a picture page, anything else a screen.
LookedUpText lookUpText(const std::string& file, const std::string& manifest);
