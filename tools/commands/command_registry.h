// Every command of brisquell-content, once: its name, its forms (the usage
// lines, tools/commands/command_usage.h) and what runs it. The program looks
// its first word up here, and its usage is printed from here.
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct Command {
    const char* name;
    const char* usage;  // its forms, one a line
    int (*run)(const std::vector<std::string>& args);
};

// The command of that name, or null.
const Command* commandNamed(std::string_view name);
// The usage of every command, each form a line.
std::string programUsage();
