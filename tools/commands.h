// The editor's commands of brisquell-content beside check and build. Each
// takes the words after its name and returns the exit status: 0 done, 1
// faults (told on standard error), 2 wrong use.
#pragma once
#include <string>
#include <vector>

// show [--text | --html OUT] [--manifest MANIFEST] FILE
int showCommand(const std::vector<std::string>& args);
// paginate [--key K] [--title TITLE] [--replace] [--manifest MANIFEST] TEXT DIR
int paginateCommand(const std::vector<std::string>& args);
// export --text DIR | --html DIR [--manifest MANIFEST]
int exportCommand(const std::vector<std::string>& args);
// menu [--manifest MANIFEST] [--foot TEXT] [--write [--force]] SECTION[/ITEM]
int menuCommand(const std::vector<std::string>& args);
// new FOLDER --title TITLE --volume V --number N --date "Month Year"
int newCommand(const std::vector<std::string>& args);

// The usage lines of the editor's commands, each ending with LF.
extern const char EditorUsage[];

using EditorCommand = int (*)(const std::vector<std::string>& args);
// The command of that name, or null.
EditorCommand editorCommand(const std::string& name);
