/*
 * Pairs the names of the editor's commands with the functions that run them, beside one usage text
 * for them. A caller gets a function pointer from editorCommand and calls it itself with the words
 * after the name; null means the name is not in the table.
 */
#include "tools/commands.h"

const char EditorUsage[] =
    "       brisquell-content show [--text | --html OUT] [--manifest MANIFEST] FILE\n"
    "       brisquell-content paginate [--key K] [--title TITLE] [--replace] "
    "[--manifest MANIFEST] TEXT DIR\n"
    "       brisquell-content export --text DIR [--manifest MANIFEST]\n"
    "       brisquell-content export --html DIR [--manifest MANIFEST]\n"
    "       brisquell-content menu [--manifest MANIFEST] [--foot TEXT] [--write [--force]] "
    "SECTION[/ITEM]\n"
    "       brisquell-content new FOLDER --title TITLE --volume V --number N --date \"Month Year\"\n";

namespace {

struct Named {
    const char* name;
    EditorCommand command;
};
constexpr Named Commands[] = {{"show", showCommand},
                              {"paginate", paginateCommand},
                              {"export", exportCommand},
                              {"menu", menuCommand},
                              {"new", newCommand}};

}  // namespace

EditorCommand editorCommand(const std::string& name)
{
    // A std::string compared with a C string compares the characters, so the match is exact and
    // case counts: "Show" finds nothing.
    for (const Named& c : Commands)
        if (name == c.name)
            return c.command;
    return nullptr;
}
