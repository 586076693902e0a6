// The words of a command line: options with or without a value, and the
// plain words in order.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

struct CommandArgs {
    std::map<std::string, std::string> values;  // --name VALUE
    std::set<std::string> flags;                // --name
    std::vector<std::string> words;
    std::string wrong;  // what is wrong with the words; empty when nothing
};

// Reads args: every name in valued takes the next word, every name in flags
// stands alone, any other word beginning with "--" is wrong; "--" ends the
// options.
CommandArgs readArgs(const std::vector<std::string>& args, const std::set<std::string>& valued,
                     const std::set<std::string>& flags);

// The manifest a command reads: --manifest, or the shipped issue's.
std::string manifestOf(const CommandArgs& a);
