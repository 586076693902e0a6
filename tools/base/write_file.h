// Writing a file the content tool makes (pages, exported texts, site pages).
// Each file is put in place whole (dos/file_beside.h): written beside its
// name and renamed over it once complete, so a write that fails leaves no
// part of a file, and a symbolic link standing under the name is replaced,
// never written through. A regular file replaced keeps its permissions.
#pragma once
#include <functional>
#include <string>

#include "tools/base/fault.h"

// Makes dir and the folders above it where they are missing; a folder
// that cannot be made is a fault ("cannot be made: why").
bool makeFolder(const std::string& dir, Faults& faults);

// Puts bytes in place under path; false when it failed, and then why (the
// system's reason, as strerror gives it) in *why when why is given. Used
// inside a folder the tool makes: nothing there is followed.
bool writeWholeFile(const std::string& path, const std::string& bytes, std::string* why = nullptr);

// Writes bytes to the one file an editor named on the command line (an
// outline, a proof sheet, a picture). "-" is standard output. A name that is,
// or leads through links to, a device, a FIFO or a socket is written straight
// to; a link to a regular file is written through, that file put in place
// whole beside itself; a regular file or a new name is put in place whole. A
// link to nothing and a folder are refused.
bool writeNamedFile(const std::string& path, const std::string& bytes, std::string* why = nullptr);

// The same with the writing left to fill, given the temporary's descriptor:
// fill returns false (errno saying why) when it could not write it all.
bool writeWholeFileWith(const std::string& path, const std::function<bool(int fd)>& fill, std::string* why);
