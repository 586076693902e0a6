// Fields: the places in a text where the issue's masthead is written in when
// the issue is built, so that the title, volume, number, date and publisher
// stand in the manifest alone. Every command that reads a text of an issue
// (check, build, show, export, proof, lint) reads it filled.
//
//   {{name}}        the value, as wide as it is: what follows on the line
//                   moves with it (running text, or the end of a line)
//   {{name:W}}      the value in a room of W columns, blanks after it
//   {{name:^W}}     the value centred in a room of W columns, blanks on
//                   both sides (the odd one after)
//   {{^W}}...{{/}}  the text between, fields and colours and all, centred
//                   in a room of W columns; it stays on its line and holds
//                   no cursor moves, and its fields take no room of their own
//
// The names: title, volume, number, date, publisher (the manifest's entries
// of those names), masthead ("Title  ·  Volume V, Number N  ·  Date", from
// the first four) and braces (two opening braces, "{{", for a text that
// shows them). A room keeps the columns after it where they are whatever the
// value: a shorter value is padded with blanks; a wider one spills over
// (a centred one to both sides) and in a picture the cursor is moved back
// to the room's end with ESC[nD when more follows on the line, so a picture's
// later bytes still land in their columns. A page of plain text or a help
// text holds no escape sequences: there a wider value pushes what follows.
#pragma once
#include <string>

#include "tools/base/fault.h"
#include "tools/base/text_file.h"
#include "tools/issue/manifest.h"

// The masthead line: "Title  ·  Volume V, Number N  ·  Date", the dots CP437
// middle dots, the parts as given (CP437).
std::string mastheadLine(const std::string& title, const std::string& volume, const std::string& number,
                         const std::string& date);

// text (the bytes of file) with every field filled from masthead. Each field
// that cannot be filled (its name is unknown, the manifest does not give its
// entry, it is written wrong) is a fault at its line and column, and is left
// in the text as written. picture: the text is a screen that may move the
// cursor; false for pages of plain text and help texts.
std::string fillFields(const std::string& text, const Masthead& masthead, bool picture, const std::string& file,
                       Faults& faults);

// A text of an issue as the issue has it: read from its file (as
// readTextFile does) and its fields filled.
TextFile loadIssueText(const std::string& path, const Masthead& masthead, bool picture, Faults& faults);
