// Reading one text of the issue from its file, as an ANSI editor may have
// saved it: a DOS end-of-file byte and a SAUCE record (with its optional
// comment block) at the end are accepted and are not part of the text.
#pragma once
#include <string>

struct TextFile {
    bool found = false;  // the file exists and could be read
    std::string bytes;   // the text, without end-of-file byte and SAUCE record
};

TextFile readTextFile(const std::string& path);

// A file's bytes as they are; found is false when it cannot be opened or read.
std::string readFileBytes(const std::string& path, bool& found);

// The text part of a file's bytes: drops a trailing SAUCE record (with its
// COMNT block, when the record announces one) and the 0x1A byte before it,
// or a lone 0x1A at the very end.
std::string stripEditorTrailer(const std::string& raw);
