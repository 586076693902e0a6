/*
 * Keeps a table from command names to the functions that run them, and one ready-made usage text
 * beside it. editorCommand searches the table and hands back the function without calling it, so
 * the caller passes the arguments and takes the exit status. Text and table are separate: a change
 * to a command's options has to be made in the text by hand.
 */
#include "tools/commands/commands.h"

// Neighbouring literals are joined into one string, so a form split over two source lines prints
// as one. The indent is as wide as "usage: ", which lines the forms up under a first line that
// starts with it.
const char EditorUsage[] =
    "       brisquell-content preview [--manifest MANIFEST] [--at PATH] [--watch]\n"
    "       brisquell-content show [--text | --html OUT | --png OUT] [--manifest MANIFEST] FILE\n"
    "       brisquell-content paginate [--key K] [--title TITLE] [--replace] [--from latin1 | --from cp437] "
    "[--manifest MANIFEST] TEXT DIR\n"
    "       brisquell-content export --text DIR [--manifest MANIFEST]\n"
    "       brisquell-content export --html DIR [--manifest MANIFEST]\n"
    "       brisquell-content export --png DIR [--manifest MANIFEST]\n"
    "       brisquell-content export --ans DIR [--manifest MANIFEST]\n"
    "       brisquell-content proof [--manifest MANIFEST] [--since OLD [--changed-only]] OUT\n"
    "       brisquell-content lint [--json] [--rules RULES] [--manifest MANIFEST]\n"
    "       brisquell-content outline [--manifest MANIFEST] OUT\n"
    "       brisquell-content menu [--manifest MANIFEST] [--foot TEXT] [--write [--force]] "
    "SECTION[/ITEM] | main\n"
    "       brisquell-content pack [--manifest MANIFEST] [--about TEXT] [--reader FILE] OUT\n"
    "       brisquell-content import [--as FILE] [--force] PICTURE\n"
    "       brisquell-content new FOLDER --title TITLE --volume V --number N --date \"Month Year\"\n";

namespace {

// A row of the table; the name is a literal, so nothing has to be freed.
struct Named {
    const char* name;
    EditorCommand command;
};
// clang-format off
constexpr Named Commands[] = {
    {"show", showCommand},
    {"paginate", paginateCommand},
    {"export", exportCommand},
    {"proof", proofCommand},
    {"lint", lintCommand},
    {"outline", outlineCommand},
    {"menu", menuCommand},
    {"new", newCommand},
    {"pack", packCommand},
    {"import", importCommand},
};
// clang-format on

}  // namespace

EditorCommand editorCommand(const std::string& name)
{
    for (const Named& c : Commands)
        if (name == c.name)
            return c.command;
    return nullptr;
}
