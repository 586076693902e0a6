// The names a browser keeps as typed for a download. A browser rewrites a
// suggested name that holds a path separator, a control character or one of
// the characters Windows file names may not hold, that begins with a tilde,
// or that begins or ends with a dot or a blank; Windows keeps no file named
// as a DOS device. The page refuses those names rather than offer a file
// under a name the reader did not type.
#pragma once
#include <string>

// Whether a browser keeps this name (CP437 bytes as typed) unchanged.
bool browserKeepsName(const char* name);

// The name as the page hands it to the browser: its CP437 bytes as UTF-8.
std::string downloadName(const char* name);
