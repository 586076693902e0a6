// A ZIP archive made in memory with libzip, the same bytes for the same
// entries: the entries in the order given, each with the one date given
// (the DOS date and time a ZIP holds), deflated at one level, Unix
// permissions 0644 (0755 for an executable), no comment.
#pragma once
#include <ctime>
#include <string>
#include <vector>

struct ZipEntry {
    std::string name;  // with '/' between folders
    std::string bytes;
    bool executable = false;
};

// The archive's bytes; false, and why, when libzip fails.
bool zipArchive(const std::vector<ZipEntry>& entries, std::time_t date, std::string& archive, std::string& why);
