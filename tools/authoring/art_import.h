// A picture from an ANSI editor of another system brought into the form the
// reader's console takes: CR LF and lone CRs made LF, a picture saved as
// UTF-8 made CP437 (a character CP437 lacks becomes '?', and its place is
// told), the clear-screen sequence put first where the picture lacks it,
// and its SAUCE record read, kept after the picture with the size made
// right, and told where it says something the reader does otherwise: iCE
// colours, a font other than the VGA's, a width other than 80, more than 25
// rows.
#pragma once
#include <string>

#include "tools/base/fault.h"
#include "tools/base/sauce.h"

struct ImportedArt {
    std::string text;  // the picture, CP437, LF line ends, beginning with ESC[2J
    bool recorded = false;
    SauceRecord record;  // the picture's own record, fileSize that of text
    std::string file;    // text, then the record's trailer when there is one: the file to write
    Faults changes;      // what was changed, as notes
    Faults lacking;      // a character CP437 lacks, each at its place: faults
    Faults told;         // what the record asks that the reader does otherwise: warnings
};

// from names the picture in the messages.
ImportedArt importArt(const std::string& bytes, const std::string& from);
