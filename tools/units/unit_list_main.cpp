// The units of an issue, for the build while it is configured:
//   unit_list MANIFEST
// prints what `brisquell-content units MANIFEST` prints, with the same status.
#include "tools/units/unit_list.h"

int main(int argc, char** argv) { return argc == 2 ? printIssueUnits(argv[1]) : 2; }
