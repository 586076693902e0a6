// Writing a file the content tool makes (pages, exported texts, site pages).
#pragma once
#include <string>

// Creates or empties path and writes bytes; false when any of it failed.
bool writeWholeFile(const std::string& path, const std::string& bytes);
