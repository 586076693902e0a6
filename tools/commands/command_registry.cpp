/*
 * One constant table serves both the lookup of a command by its name and the program's usage text,
 * so a new row is found and listed without further changes. The pointers commandNamed gives lead
 * into that table and stay valid as long as the program runs.
 */
#include "tools/commands/command_registry.h"

#include "tools/commands/command_usage.h"
#include "tools/commands/commands.h"

namespace {

// clang-format off
// Every command, in the order the usage lists them.
constexpr Command Commands[] = {
    {"check", CheckUsage, checkCommand},
    {"build", BuildUsage, buildCommand},
    {"units", UnitsUsage, unitsCommand},
    {"preview", PreviewUsage, previewCommand},
    {"show", ShowUsage, showCommand},
    {"paginate", PaginateUsage, paginateCommand},
    {"export", ExportUsage, exportCommand},
    {"proof", ProofUsage, proofCommand},
    {"lint", LintUsage, lintCommand},
    {"outline", OutlineUsage, outlineCommand},
    {"menu", MenuUsage, menuCommand},
    {"pack", PackUsage, packCommand},
    {"import", ImportUsage, importCommand},
    {"new", NewUsage, newCommand},
};
// clang-format on

}  // namespace

const Command* commandNamed(std::string_view name)
{
    // The empty name main passes when no word was given matches no row, so it ends in the usage
    // text.
    for (const Command& c : Commands)
        if (name == c.name)
            return &c;
    return nullptr;
}

std::string programUsage()
{
    std::string out;
    // out is empty for the first command alone, so "usage: " stands once and later commands are
    // indented.
    for (const Command& c : Commands)
        out += usageLines(c.usage, out.empty());
    return out;
}
