// A caller's or a board's bytes as the sysop reads them, in a message or a
// log line: in double quotes, every byte outside printable ASCII (and the
// quote and backslash) written as \xNN, so that nothing reaches the sysop's
// terminal or log as it stands, and cut after at most bytes ("...").
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

std::string quotedBytes(std::string_view v, std::size_t most);
