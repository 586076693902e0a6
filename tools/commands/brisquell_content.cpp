// brisquell-content: checks an issue's texts against the rules the reader
// relies on, and builds them into C++ units.
//
//   brisquell-content check [--json] MANIFEST report every fault, change nothing
//   brisquell-content build MANIFEST OUTDIR   check, then write the units into OUTDIR
//   brisquell-content units MANIFEST          name the files build writes, one a line
//
// The build asks for the units when it is configured, from the manifest
// alone: the texts are read and checked only when the units are built.
//
// and, for the editors, on the reader's own console:
//   brisquell-content preview ...             the reader itself on the issue as it is on disk
//   brisquell-content show ...                one text as the reader shows it
//   brisquell-content paginate ...            a plain text as the pages of an article
//   brisquell-content export ...              the issue as text files, a static site, PNG or .ans pictures
//   brisquell-content proof ...               the whole issue on one PNG sheet
//   brisquell-content lint ...                the texts against the style sheet's rules
//
// Every command and its usage stand in tools/commands/command_registry.cpp.
// Exit status 0 when the issue is fine, 1 when it has faults, 2 on wrong use.
#include <cstdio>

#include "tools/commands/command_registry.h"

int main(int argc, char** argv)
{
    if (const Command* command = commandNamed(argc > 1 ? argv[1] : ""))
        return command->run(std::vector<std::string>(argv + 2, argv + argc));
    std::fputs(programUsage().c_str(), stderr);
    return 2;
}
