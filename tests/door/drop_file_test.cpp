// The drop files a board writes for a door: each kind, good and bad.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <initializer_list>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "door/drop_file.h"
#include "support/run_reader.h"

namespace {

// DOOR32.SYS with these first-line, handle, time and emulation values.
std::string door32(const std::string& comm, const std::string& handle, const std::string& minutes,
                   const std::string& emulation, const char* eol = "\r\n")
{
    const std::string lines[] = {comm,  handle, "38400", "Board 1.0", "7", "Ada Lovelace",
                                 "ada", "20",   minutes, emulation,   "3"};
    std::string s;
    // Each line gets its end, the last one too. With the default "\r\n" and the values "2", "5",
    // "45" and "1", the first ten lines come to 57 bytes, so the substr(0, 57) in the tables cuts
    // exactly before the node line. A longer fixed value would move that cut.
    for (const auto& l : lines)
        s += l + eol;
    return s;
}

// The lines are numbered from 1, as the error messages number them. With a count below minutesLine
// or modeLine that value is simply left out, which is how the cut-short rows are made.
std::string lines(int count, int minutesLine, const std::string& minutes, int modeLine, const std::string& mode)
{
    std::string s;
    for (int i = 1; i <= count; ++i)
        s += (i == minutesLine ? minutes : i == modeLine ? mode : "x" + std::to_string(i)) + "\r\n";
    return s;
}
std::string doorSys(const std::string& minutes, const std::string& mode, int count = 52)
{
    return lines(count, 19, minutes, 20, mode);
}
std::string dorInfo(const std::string& graphics, const std::string& minutes, int count = 13)
{
    return lines(count, 12, minutes, 10, graphics);
}

// One file's text and what parseDropFile must make of it. A row uses either want or error, as ok
// decides; the other is left empty.
struct Case {
    const char* name;
    DropFileKind kind;
    // A std::string and not a C string, because one row holds a zero byte in the middle of its
    // text.
    std::string text;
    bool ok;
    DropFile want;      // when ok
    const char* error;  // part of the message, when not
};

const Case Cases[] = {
    {"Door32Telnet", DropFileKind::Door32, door32("2", "5", "45", "1"), true, {true, 5, 45, true}, ""},
    {"Door32Local", DropFileKind::Door32, door32("0", "0", "60", "1"), true, {false, -1, 60, true}, ""},
    {"Door32Ascii", DropFileKind::Door32, door32("2", "5", "45", "0"), true, {true, 5, 45, false}, ""},
    {"Door32AvatarShowsAnsi", DropFileKind::Door32, door32("2", "5", "45", "2"), true, {true, 5, 45, true}, ""},
    {"Door32LineFeedsAndBlanks",
     DropFileKind::Door32,
     door32(" 2 ", "5\t", "1", "1", "\n"),
     true,
     {true, 5, 1, true},
     ""},
    {"Door32NoTimeLeft", DropFileKind::Door32, door32("2", "5", "0", "1"), true, {true, 5, 0, true}, ""},
    {"Door32WithoutNodeLine",
     DropFileKind::Door32,
     door32("2", "5", "45", "1").substr(0, 57),
     true,
     {true, 5, 45, true},
     ""},
    {"Door32Empty", DropFileKind::Door32, "", false, {}, "line 1 (comm type): missing"},
    {"Door32MissingEmulation",
     DropFileKind::Door32,
     "2\r\n5\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n30\r\n",
     false,
     {},
     "line 10 (emulation): missing"},
    {"Door32Serial", DropFileKind::Door32, door32("1", "5", "45", "1"), true, {false, 5, 45, true, true}, ""},
    {"Door32UnknownCommType",
     DropFileKind::Door32,
     door32("3", "5", "45", "1"),
     false,
     {},
     "not 0 (local), 1 (serial) or 2 (telnet)"},
    {"Door32NegativeHandle", DropFileKind::Door32, door32("2", "-1", "45", "1"), false, {}, "line 2"},
    {"Door32WordForTime",
     DropFileKind::Door32,
     door32("2", "5", "lots", "1"),
     false,
     {},
     "line 9 (time left): \"lots\" is not a number"},
    {"Door32HugeTime", DropFileKind::Door32, door32("2", "5", "99999999999", "1"), false, {}, "line 9"},
    {"Door32UnknownEmulation", DropFileKind::Door32, door32("2", "5", "45", "7"), false, {}, "line 10"},
    {"DoorSysAnsi", DropFileKind::DoorSys, doorSys("30", "GR"), true, {false, -1, 30, true}, ""},
    {"DoorSysAscii", DropFileKind::DoorSys, doorSys("30", "ng"), true, {false, -1, 30, false}, ""},
    {"DoorSysSevenBit", DropFileKind::DoorSys, doorSys("30", "7E"), true, {false, -1, 30, false}, ""},
    {"DoorSysShortForm", DropFileKind::DoorSys, doorSys("12", "GR", 20), true, {false, -1, 12, true}, ""},
    {"DoorSysCutShort", DropFileKind::DoorSys, doorSys("12", "GR", 19), false, {}, "line 20 (graphics mode)"},
    {"DoorSysBadMode", DropFileKind::DoorSys, doorSys("12", "colour"), false, {}, "line 20"},
    {"DoorSysBadMinutes", DropFileKind::DoorSys, doorSys("1.5", "GR"), false, {}, "line 19"},
    {"DorInfoAnsi", DropFileKind::DorInfo, dorInfo("1", "25"), true, {false, -1, 25, true}, ""},
    {"DorInfoAscii", DropFileKind::DorInfo, dorInfo("0", "25"), true, {false, -1, 25, false}, ""},
    {"DorInfoCutShort", DropFileKind::DorInfo, dorInfo("1", "25", 11), false, {}, "line 12 (minutes left)"},
    {"DorInfoBadGraphics", DropFileKind::DorInfo, dorInfo("9", "25"), false, {}, "line 10"},
    // What the file holds reaches the message escaped, and cut short.
    {"Door32EscapesInTime",
     DropFileKind::Door32,
     door32("2", "5", std::string("\x1b[2J\0\r\x7f\xff\"\\x", 11), "1"),
     false,
     {},
     "line 9 (time left): \"\\x1b[2J\\x00\\x0d\\x7f\\xff\\x22\\x5cx\" is not a number"},
    {"DoorSysLongMode",
     DropFileKind::DoorSys,
     doorSys("30", "\x1b]0;" + std::string(5000, 'A')),
     false,
     {},
     "line 20 (graphics mode): \"\\x1b]0;AAAAAAAAAAAAAAAA...\" is not GR"},
};

// A row of the table by its name in gtest's messages.
void PrintTo(const Case& row, std::ostream* os) { *os << row.name; }

// The instantiation below names this suite Table/DropFiles, so the plain TEST(DropFiles, ...)
// cases further down form a suite of their own. A TEST_F on this class would join that plain suite
// with another fixture class, which gtest refuses.
class DropFiles : public ::testing::TestWithParam<Case> {};

TEST_P(DropFiles, AreReadOrRefused)
{
    const Case& c = GetParam();
    const DropFileReading r = parseDropFile(c.kind, c.text);
    // An ASSERT, since the fields mean something just when the outcome is the expected one; the
    // parser's message is shown if a good file was refused.
    ASSERT_EQ(r.ok, c.ok) << r.error;
    if (c.ok) {
        EXPECT_EQ(r.file.telnetSocket, c.want.telnetSocket);
        EXPECT_EQ(r.file.handle, c.want.handle);
        EXPECT_EQ(r.file.minutesLeft, c.want.minutesLeft);
        EXPECT_EQ(r.file.ansi, c.want.ansi);
        // Rows that leave out the fifth value of want expect the field's default here, and the
        // serial row is the one that sets it.
        EXPECT_EQ(r.file.serialLine, c.want.serialLine);
    } else {
        // A refusing row must have some text in error: a search for an empty string succeeds in
        // every message.
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line";
        // The bound holds even for the row with 5000 letters in its mode, so a file cannot make
        // the message as long as it likes.
        EXPECT_LE(r.error.size(), 160u) << r.error;
        // Printable ASCII, 0x20 to 0x7E. A byte of 0x80 or over fails whether char is signed or
        // not: 0xFF is -1 and below 0x20, or 255 and above 0x7E.
        for (char ch : r.error)
            EXPECT_TRUE(ch >= 0x20 && ch < 0x7F)
                << "a raw byte " << int(static_cast<unsigned char>(ch)) << " in " << r.error;
    }
}

// The row's name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits and underscores; gtest stops at a name that is not.
INSTANTIATE_TEST_SUITE_P(Table, DropFiles, ::testing::ValuesIn(Cases),
                         [](const auto& test) { return std::string(test.param.name); });

// Who the caller is and on which node: the alias where the board gives
// one, else the name; a node line that holds no number leaves the node
// unknown, and refuses nothing.
struct Who {
    const char* name;
    DropFileKind kind;
    std::string text;
    std::string callerName;
    // -1 stands for an unknown node.
    int node;
};

// Builds a file of count lines from the few that matter, for instance {{1, "0"}} with a count of 2
// gives "0\r\nx2\r\n". An entry numbered above count is dropped without a word.
std::string numbered(std::initializer_list<std::pair<int, std::string>> given, int count)
{
    std::string s;
    for (int i = 1; i <= count; ++i) {
        std::string line = "x" + std::to_string(i);
        // The whole list is searched for each line, so the entries may come in any order, and of
        // two with the same number the later one wins.
        for (const auto& [at, text] : given)
            if (at == i)
                line = text;
        s += line + "\r\n";
    }
    return s;
}

const Who Whos[] = {
    {"Door32Alias", DropFileKind::Door32, door32("2", "5", "45", "1"), "ada", 3},
    {"Door32NameWithoutAlias", DropFileKind::Door32,
     numbered({{1, "0"}, {2, "0"}, {6, "Ada Lovelace"}, {7, ""}, {9, "45"}, {10, "1"}, {11, "12"}}, 11), "Ada Lovelace",
     12},
    {"Door32NoNodeLine", DropFileKind::Door32, door32("2", "5", "45", "1").substr(0, 57), "ada", -1},
    {"Door32NodeNoNumber", DropFileKind::Door32,
     numbered({{1, "0"}, {2, "0"}, {7, "ada"}, {9, "45"}, {10, "1"}, {11, "one"}}, 11), "ada", -1},
    {"Door32BytesAsTheyStand", DropFileKind::Door32,
     numbered({{1, "0"}, {2, "0"}, {7, "\x1b[31m\x8e\x07"}, {9, "45"}, {10, "1"}}, 10), "\x1b[31m\x8e\x07", -1},
    {"DoorSysAlias", DropFileKind::DoorSys,
     numbered({{4, "2"}, {10, "Ada Lovelace"}, {19, "30"}, {20, "GR"}, {36, "ada"}}, 52), "ada", 2},
    {"DoorSysShortFormName", DropFileKind::DoorSys,
     numbered({{4, "7"}, {10, "Ada Lovelace"}, {19, "30"}, {20, "GR"}}, 31), "Ada Lovelace", 7},
    {"DoorSysEmptyAlias", DropFileKind::DoorSys,
     numbered({{4, "1"}, {10, "Ada Lovelace"}, {19, "30"}, {20, "GR"}, {36, ""}}, 52), "Ada Lovelace", 1},
    {"DorInfoFirstAndLast", DropFileKind::DorInfo, numbered({{7, "ADA"}, {8, "LOVELACE"}, {10, "1"}, {12, "25"}}, 13),
     "ADA LOVELACE", -1},
    {"DorInfoAliasAlone", DropFileKind::DorInfo, numbered({{7, "ada"}, {8, ""}, {10, "1"}, {12, "25"}}, 13), "ada", -1},
};

// A row of the table by its name in gtest's messages.
void PrintTo(const Who& row, std::ostream* os) { *os << row.name; }

class Callers : public ::testing::TestWithParam<Who> {};

TEST_P(Callers, AreNamedWithTheirNode)
{
    const Who& w = GetParam();
    const DropFileReading r = parseDropFile(w.kind, w.text);
    // None of these rows may be refused, the ones with a bad or absent node line included.
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.file.callerName, w.callerName);
    EXPECT_EQ(r.file.node, w.node);
}

INSTANTIATE_TEST_SUITE_P(Table, Callers, ::testing::ValuesIn(Whos),
                         [](const auto& param) { return std::string(param.param.name); });

// The other boards' files, as their software writes them.
std::string chainTxt(const std::string& ansi, const std::string& seconds, const std::string& alias = "EDITOR")
{
    return numbered({{1, "27"},
                     {2, alias},
                     {3, "Bob Marx"},
                     {9, "80"},
                     {10, "25"},
                     {14, ansi},
                     {16, seconds},
                     {21, "2400"},
                     {23, "Tallowick BBS"}},
                    31);
}
std::string doorFileSr(const std::string& ansi, const std::string& minutes)
{
    return numbered({{1, "ada"}, {2, ansi}, {3, "1"}, {4, "25"}, {5, "9600"}, {6, "1"}, {7, minutes}, {8, "Ada"}}, 8);
}
std::string callInfo(const std::string& minutes, const std::string& colour, const std::string& node = "4")
{
    return numbered({{1, "ADA LOVELACE"}, {2, "3"}, {5, minutes}, {6, colour}, {35, node}}, 36);
}

// When ok is false just error is compared, and the values between are placeholders.
struct Other {
    const char* name;
    DropFileKind kind;
    std::string text;
    bool ok;
    // Whole minutes, or -1 when the board sets no limit.
    int minutes;
    bool ansi;
    const char* callerName;
    int node;
    // 0 where the file gives no usable speed, as for a local caller.
    int baud;
    const char* error;  // part of the message, when not ok
};

const Other Others[] = {
    // CHAIN.TXT: the alias (else the real name), ANSI 1 or 0, seconds left, the baud rate
    {"ChainAnsi", DropFileKind::ChainTxt, chainTxt("1", "2700"), true, 45, true, "EDITOR", -1, 2400, ""},
    {"ChainAscii", DropFileKind::ChainTxt, chainTxt("0", "600"), true, 10, false, "EDITOR", -1, 2400, ""},
    {"ChainSecondsRoundDown", DropFileKind::ChainTxt, chainTxt("1", "119"), true, 1, true, "EDITOR", -1, 2400, ""},
    {"ChainRealNameWithoutAlias", DropFileKind::ChainTxt, chainTxt("1", "60", ""), true, 1, true, "Bob Marx", -1, 2400,
     ""},
    {"ChainLocal", DropFileKind::ChainTxt, numbered({{2, "ada"}, {14, "1"}, {16, "60"}, {21, "KB"}}, 31), true, 1, true,
     "ada", -1, 0, ""},
    {"ChainBadAnsi", DropFileKind::ChainTxt, chainTxt("Y", "60"), false, 0, true, "", -1, 0,
     "CHAIN.TXT line 14 (ANSI): \"Y\" is not 1 or 0"},
    {"ChainCutShort", DropFileKind::ChainTxt, chainTxt("1", "60").substr(0, 60), false, 0, true, "", -1, 0,
     "CHAIN.TXT line 14 (ANSI): missing"},
    {"ChainBadSeconds", DropFileKind::ChainTxt, chainTxt("1", "-5"), false, 0, true, "", -1, 0,
     "line 16 (seconds left)"},
    // DOORFILE.SR: the name, ANSI 1, 0 or -1 (not known: ANSI), minutes or -1 (no limit)
    {"SrAnsi", DropFileKind::DoorFileSr, doorFileSr("1", "30"), true, 30, true, "ada", -1, 9600, ""},
    {"SrAscii", DropFileKind::DoorFileSr, doorFileSr("0", "30"), true, 30, false, "ada", -1, 9600, ""},
    {"SrAnsiNotKnown", DropFileKind::DoorFileSr, doorFileSr("-1", "30"), true, 30, true, "ada", -1, 9600, ""},
    {"SrNoTimeLimit", DropFileKind::DoorFileSr, doorFileSr("1", "-1"), true, -1, true, "ada", -1, 9600, ""},
    {"SrShortFile", DropFileKind::DoorFileSr, "ada\r\n1\r\n1\r\n25\r\n0\r\n0\r\n20\r\n", true, 20, true, "ada", -1, 0,
     ""},
    {"SrBadAnsi", DropFileKind::DoorFileSr, doorFileSr("2", "30"), false, 0, true, "", -1, 0,
     "DOORFILE.SR line 2 (ANSI status): \"2\" is not 1, 0 or -1"},
    {"SrBadLimit", DropFileKind::DoorFileSr, doorFileSr("1", "-2"), false, 0, true, "", -1, 0, "line 7 (time limit)"},
    {"SrCutShort", DropFileKind::DoorFileSr, "ada\r\n1\r\n", false, 0, true, "", -1, 0, "line 7 (time limit): missing"},
    // CALLINFO.BBS: the name, the baud as a code, minutes left, COLOR or MONO, the node
    {"CallInfoColour", DropFileKind::CallInfo, callInfo("52", "COLOR"), true, 52, true, "ADA LOVELACE", 4, 9600, ""},
    {"CallInfoMono", DropFileKind::CallInfo, callInfo("52", "mono"), true, 52, false, "ADA LOVELACE", 4, 9600, ""},
    {"CallInfoNoNode", DropFileKind::CallInfo, callInfo("52", "COLOR").substr(0, 100), true, 52, true, "ADA LOVELACE",
     -1, 9600, ""},
    {"CallInfoBadColour", DropFileKind::CallInfo, callInfo("52", "ANSI"), false, 0, true, "", -1, 0,
     "CALLINFO.BBS line 6 (colour or mono): \"ANSI\" is not COLOR or MONO"},
    {"CallInfoBadTime", DropFileKind::CallInfo, callInfo("lots", "COLOR"), false, 0, true, "", -1, 0,
     "line 5 (time left)"},
    // the speed the older kinds give, for pacing
    {"Door32Baud", DropFileKind::Door32, door32("2", "5", "45", "1"), true, 45, true, "ada", 3, 38400, ""},
    {"Door32LocalHasNoBaud", DropFileKind::Door32, door32("0", "0", "45", "1"), true, 45, true, "ada", 3, 0, ""},
    {"DorInfoBaud", DropFileKind::DorInfo,
     numbered({{4, "2400 BAUD,N,8,1"}, {7, "ada"}, {8, ""}, {10, "1"}, {12, "25"}}, 13), true, 25, true, "ada", -1,
     2400, ""},
    {"DoorSysBaud", DropFileKind::DoorSys, numbered({{2, "19200"}, {10, "ada"}, {19, "30"}, {20, "GR"}}, 31), true, 30,
     true, "ada", -1, 19200, ""},
};

// A row of the table by its name in gtest's messages.
void PrintTo(const Other& row, std::ostream* os) { *os << row.name; }

class OtherBoards : public ::testing::TestWithParam<Other> {};

TEST_P(OtherBoards, AreReadOrRefused)
{
    const Other& c = GetParam();
    const DropFileReading r = parseDropFile(c.kind, c.text);
    ASSERT_EQ(r.ok, c.ok) << r.error;
    if (!c.ok) {
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        // A refused file has no fields to compare, and the checks below would test the row's
        // placeholders.
        return;
    }
    // The Door32 rows that share this table have comm type 2 or 0, so telnetSocket differs among
    // them; the first table checks it.
    if (c.kind != DropFileKind::Door32) {
        EXPECT_FALSE(r.file.telnetSocket || r.file.serialLine) << "the caller is on standard input and output";
    }
    EXPECT_EQ(r.file.minutesLeft, c.minutes);
    EXPECT_EQ(r.file.ansi, c.ansi);
    EXPECT_EQ(r.file.callerName, c.callerName);
    EXPECT_EQ(r.file.node, c.node);
    EXPECT_EQ(r.file.baud, c.baud);
}

INSTANTIATE_TEST_SUITE_P(Table, OtherBoards, ::testing::ValuesIn(Others),
                         [](const auto& param) { return std::string(param.param.name); });

// The examples that go with the package read as their comments say.
TEST(DropFiles, TheExamplesRead)
{
    struct Example {
        const char* file;
        bool telnet;
        int minutes;
        const char* callerName;
        int node;
    };
    const Example examples[] = {
        {"DOOR32.SYS", true, 45, "ada", 3},
        {"DOOR.SYS", false, 45, "ada", 3},
        {"DORINFO1.DEF", false, 45, "ADA LOVELACE", -1},  // node 1 by its name, read from disk
        {"CHAIN.TXT", false, 45, "ada", -1},
        {"DOORFILE.SR", false, 45, "ada", -1},
        {"CALLINFO.BBS", false, 45, "ADA LOVELACE", 3},
    };
    for (const Example& e : examples) {
        SCOPED_TRACE(e.file);
        const std::string path = std::string(BRISQUELL_SOURCE_DIR) + "/docs/examples/" + e.file;
        // The text is parsed without readDropFile, so the handle in the DOOR32.SYS example need
        // not be open in the test's process, and DORINFO1.DEF gets no node from its name.
        const DropFileReading r = parseDropFile(dropFileKindOf(path), readFile(path));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.file.telnetSocket, e.telnet);
        EXPECT_EQ(r.file.minutesLeft, e.minutes);
        EXPECT_TRUE(r.file.ansi);
        EXPECT_EQ(r.file.callerName, e.callerName);
        EXPECT_EQ(r.file.node, e.node);
    }
}

// The board's name, for the door's last screen: DOOR32.SYS line 4 and
// DORINFO1.DEF line 1; DOOR.SYS has none.
TEST(DropFiles, TheBoardsNameIsRead)
{
    // The empty name for DOOR.SYS is a real expectation: the reading succeeds and boardName stays
    // empty.
    const std::pair<const char*, const char*> examples[] = {
        {"DOOR32.SYS", "Tallowick BBS 1.0"}, {"DOOR.SYS", ""}, {"DORINFO1.DEF", "Tallowick BBS"}};
    for (const auto& [file, board] : examples) {
        const std::string path = std::string(BRISQUELL_SOURCE_DIR) + "/docs/examples/" + file;
        const DropFileReading r = parseDropFile(dropFileKindOf(path), readFile(path));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.file.boardName, board) << file;
    }
}

// The operator's page shows the systemd units and the logrotate file
// exactly as the package has them.
TEST(DropFiles, TheDoorPageShowsTheUnitsAsTheyAre)
{
    // The page is compared with the files byte for byte, so an edit to a unit must be made in both
    // places.
    const std::string page = readFile(std::string(BRISQUELL_SOURCE_DIR) + "/docs/door.md");
    for (const char* unit : {"brisquell.socket", "brisquell@.service"}) {
        const std::string text = readFile(std::string(BRISQUELL_SOURCE_DIR) + "/docs/examples/" + unit);
        // An unreadable or empty unit is caught here, before the search below could blame the page
        // for it.
        ASSERT_FALSE(text.empty()) << unit;
        // The closing fence follows the text directly, so the file must end with a line feed for
        // the block to match. The units stand in blocks marked ini, the logrotate file below in
        // one without a language.
        EXPECT_NE(page.find("```ini\n" + text + "```"), std::string::npos) << unit << " differs from docs/door.md";
    }
    const std::string rotation = readFile(std::string(BRISQUELL_SOURCE_DIR) + "/docs/examples/brisquell.logrotate");
    ASSERT_FALSE(rotation.empty());
    EXPECT_NE(page.find("```\n" + rotation + "```"), std::string::npos)
        << "the logrotate file differs from docs/door.md";
}

TEST(DropFiles, KindByName)
{
    // The name alone decides, in any mix of upper and lower case, and the file need not exist.
    EXPECT_EQ(dropFileKindOf("/bbs/node1/DOOR32.SYS"), DropFileKind::Door32);
    EXPECT_EQ(dropFileKindOf("door.sys"), DropFileKind::DoorSys);
    EXPECT_EQ(dropFileKindOf("/x/DOOR.SYS"), DropFileKind::DoorSys);
    EXPECT_EQ(dropFileKindOf("/x/dorinfo1.def"), DropFileKind::DorInfo);
    EXPECT_EQ(dropFileKindOf("DORINFO3.DEF"), DropFileKind::DorInfo);
    // Directories in the path do not count: the last part is caller.txt, and a name that fits no
    // other kind is taken as DOOR32.SYS.
    EXPECT_EQ(dropFileKindOf("/door.sys/caller.txt"), DropFileKind::Door32);
    EXPECT_EQ(dropFileKindOf("/bbs/node1/CHAIN.TXT"), DropFileKind::ChainTxt);
    EXPECT_EQ(dropFileKindOf("doorfile.sr"), DropFileKind::DoorFileSr);
    EXPECT_EQ(dropFileKindOf("CallInfo.BBS"), DropFileKind::CallInfo);
    // The whole name must match, so a known name with something after it falls back to Door32 as
    // well.
    EXPECT_EQ(dropFileKindOf("chain.txt.old"), DropFileKind::Door32);
}

TEST(DropFiles, DorInfoNodeByName)
{
    // Digits are read as a decimal number, and a single letter goes on from 10: A is 10, B is 11
    // and Z is 10 + 25 = 35. No node at all, two letters, or digits mixed with a letter give -1,
    // and so does a DORINFO name that is just a directory in the path.
    const std::pair<const char*, int> names[] = {
        {"DORINFO1.DEF", 1},  {"/bbs/dorinfo9.def", 9}, {"DORINFO12.DEF", 12}, {"DORINFOA.DEF", 10},
        {"dorinfob.def", 11}, {"DORINFOZ.DEF", 35},     {"DORINFO.DEF", -1},   {"DORINFO1A.DEF", -1},
        {"DORINFO-.DEF", -1}, {"DORINFOAA.DEF", -1},    {"DOOR.SYS", -1},      {"/dorinfoa.def/x", -1},
    };
    for (const auto& [name, node] : names)
        EXPECT_EQ(dorInfoNodeOf(name), node) << name;
}

TEST(DropFiles, FromDiskWithTheHandleChecked)
{
    TempDir dir;
    int sv[2];
    // sv[0] stays open through the whole test as the good socket, while sv[1] is closed early to
    // give a number that is no longer open.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    auto write = [&](const std::string& name, const std::string& text) {
        // O_TRUNC matters because the same name is written many times, and the end of a longer
        // earlier text must not remain. The :: is needed on the write below, where the plain name
        // is this lambda.
        const int fd = ::open(dir.file(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::close(fd);
        return dir.file(name);
    };
    DropFileReading r = readDropFile(write("DOOR32.SYS", door32("2", std::to_string(sv[0]), "45", "1")));
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.file.handle, sv[0]);

    // a handle the process does not hold
    const int closed = sv[1];
    ::close(closed);
    // The system hands out the lowest free number, so the write here may get the very number just
    // closed; it gives it back before readDropFile starts. A reader that tested the handle while
    // it still held the drop file open could find that number in use.
    r = readDropFile(write("DOOR32.SYS", door32("2", std::to_string(closed), "45", "1")));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("handle " + std::to_string(closed) + " is not open"), std::string::npos) << r.error;

    // a handle that is open but is no socket: a log file, a pipe
    const int log = ::open(dir.file("board.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // Each of these is open, so they must be refused by what they are, with another message than
    // the closed handle above.
    for (int fd : {log, pipeFds[0], pipeFds[1]}) {
        r = readDropFile(write("DOOR32.SYS", door32("2", std::to_string(fd), "45", "1")));
        EXPECT_FALSE(r.ok) << fd;
        EXPECT_NE(r.error.find("handle " + std::to_string(fd) + " is not a socket"), std::string::npos) << r.error;
    }
    ::close(log);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);

    // DOOR.SYS names no handle, so there is none to check and the file is read as it stands.
    r = readDropFile(write("DOOR.SYS", doorSys("30", "GR")));
    EXPECT_TRUE(r.ok) << r.error;

    // DORINFOn.DEF is node n
    r = readDropFile(write("DORINFO4.DEF", dorInfo("1", "25")));
    EXPECT_TRUE(r.ok) << r.error;
    // parseDropFile alone leaves the node at -1 for this kind; readDropFile has the path and takes
    // the node from the name.
    EXPECT_EQ(r.file.node, 4);
    r = readDropFile(write("dorinfo12.def", dorInfo("1", "25")));
    EXPECT_EQ(r.file.node, 12);
    // nodes of 10 and over by a letter
    r = readDropFile(write("DORINFOX.DEF", dorInfo("1", "25")));
    // X is the 24th letter, so 10 + 23 = 33.
    EXPECT_EQ(r.file.node, 33);

    // a serial line's handle is a terminal: a pseudo-terminal is, a socket is not
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    // The slave side can be opened just after both grantpt and unlockpt have succeeded.
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    // O_NOCTTY keeps the pseudo-terminal from becoming the test's own controlling terminal.
    const int line = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(line, 0);
    r = readDropFile(write("DOOR32.SYS", door32("1", std::to_string(line), "45", "1")));
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.file.serialLine);
    EXPECT_EQ(r.file.handle, line);
    // The same socket that passed as comm type 2 is refused as comm type 1: the type in the file
    // decides which check the handle gets.
    r = readDropFile(write("DOOR32.SYS", door32("1", std::to_string(sv[0]), "45", "1")));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("serial line handle " + std::to_string(sv[0]) + " is not a terminal"), std::string::npos)
        << r.error;
    ::close(line);
    // The number that was good a moment ago is now closed, and the refusal says so instead of
    // calling it no terminal.
    r = readDropFile(write("DOOR32.SYS", door32("1", std::to_string(line), "45", "1")));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("is not open"), std::string::npos) << r.error;
    ::close(master);

    r = readDropFile(dir.file("nowhere/DOOR32.SYS"));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("cannot read the drop file"), std::string::npos) << r.error;
    // The directory itself, which can be opened for reading but holds no text to read.
    r = readDropFile(dir.path);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("cannot read the drop file"), std::string::npos) << r.error;
    ::close(sv[0]);
}

}  // namespace

namespace {

// Writes or replaces a file in dir and returns its full path, so that a call can stand as the
// argument of readDropFile. It reports with EXPECT because gtest's ASSERT macros need a function
// that returns void.
std::string writeIn(const TempDir& dir, const std::string& name, const std::string& text)
{
    const int fd = ::open(dir.file(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
    return dir.file(name);
}

TEST(DropFiles, OnlyARegularFileIsOne)
{
    TempDir dir;
    // a FIFO, which nobody writes: refused at once, not read as an empty file
    const std::string fifo = dir.file("DOOR32.SYS");
    // A plain blocking open of a FIFO for reading waits until a writer comes, and none does here,
    // so a reader that opened it that way would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    DropFileReading r = readDropFile(fifo);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "cannot read the drop file " + fifo + ": it is not a regular file");
    r = readDropFile(dir.path);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("it is not a regular file"), std::string::npos) << r.error;
    r = readDropFile("/dev/null");
    EXPECT_NE(r.error.find("it is not a regular file"), std::string::npos) << r.error;
}

TEST(DropFiles, ASocketHandleIsAConnectedStreamSocket)
{
    TempDir dir;
    // Each call replaces the same DOOR32.SYS, with comm type 2 so that the handle is checked as a
    // socket.
    auto readWith = [&](int fd) {
        return readDropFile(writeIn(dir, "DOOR32.SYS", door32("2", std::to_string(fd), "45", "1")));
    };
    int pair[2], datagrams[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_DGRAM, 0, datagrams), 0);
    const int unconnected = ::socket(AF_INET, SOCK_STREAM, 0);
    const int listening = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and the system picks a free one; the test cannot collide with a
    // service on a fixed port.
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&any), sizeof any), 0);
    ASSERT_EQ(::listen(listening, 1), 0);
    // A null reason marks the handle that must be accepted. The others are all sockets, so each
    // one passes the plain socket check and must fail at a later one.
    const std::pair<int, const char*> cases[] = {
        {pair[0], nullptr},
        {datagrams[0], "is not a stream socket"},
        {unconnected, "is not a connected socket"},
        {listening, "is a listening socket"},
    };
    for (const auto& [fd, why] : cases) {
        const DropFileReading r = readWith(fd);
        EXPECT_EQ(r.ok, why == nullptr) << fd << ": " << r.error;
        if (why) {
            // The whole message is compared, so the reason must be the only one given.
            EXPECT_EQ(r.error, "the drop file's socket handle " + std::to_string(fd) + " " + why);
        }
    }
    // The descriptors are closed after the last case, so that none of the numbers under test can
    // be handed out again in between.
    for (int fd : {pair[0], pair[1], datagrams[0], datagrams[1], unconnected, listening})
        ::close(fd);
}

// --dropdir: whichever file the board wrote, in any letter case.
TEST(DropFiles, FoundInTheBoardsDirectory)
{
    struct Dir {
        const char* name;
        std::vector<std::string> files;
        const char* found;  // empty: none, with the error
        const char* error;
    };
    // With several kinds present one is chosen by rank and the others are passed over, but two
    // files of the same kind are an error that names both, since neither can be preferred.
    // DORINFO.DEF without a node and a name with a further ending are not taken for drop files.
    const Dir cases[] = {
        {"DOOR32.SYS alone", {"DOOR32.SYS"}, "DOOR32.SYS", ""},
        {"in lower case", {"door.sys"}, "door.sys", ""},
        {"a DORINFO with a node letter", {"DORINFOB.DEF", "notes.txt"}, "DORINFOB.DEF", ""},
        {"each of the others", {"CHAIN.TXT"}, "CHAIN.TXT", ""},
        {"", {"callinfo.bbs"}, "callinfo.bbs", ""},
        {"", {"DOORFILE.SR"}, "DOORFILE.SR", ""},
        {"the one that says most about the connection first",
         {"DOORFILE.SR", "CALLINFO.BBS", "CHAIN.TXT", "DORINFO1.DEF", "DOOR.SYS", "DOOR32.SYS"},
         "DOOR32.SYS",
         ""},
        {"", {"DOORFILE.SR", "CALLINFO.BBS", "CHAIN.TXT", "DORINFO1.DEF"}, "DORINFO1.DEF", ""},
        {"", {"DOORFILE.SR", "CHAIN.TXT"}, "CHAIN.TXT", ""},
        {"two of a kind", {"DORINFO1.DEF", "DORINFO2.DEF"}, "", "holds both \"DORINFO1.DEF\" and \"DORINFO2.DEF\""},
        {"none", {"caller.txt", "DORINFO.DEF", "DOOR32.SYS.bak"}, "", "holds no drop file"},
    };
    for (const Dir& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each row, or the files of the rows before would be found too.
        TempDir dir;
        // The text is no valid drop file of any kind: the search goes by names and leaves the
        // content to the reader.
        for (const std::string& f : c.files)
            writeIn(dir, f, "x\r\n");
        std::string error;
        const std::string found = findDropFile(dir.path, error);
        if (*c.found) {
            // The path has the name as it is spelled on disk, "door.sys" for the lower-case row,
            // which matters where file names are case-sensitive.
            EXPECT_EQ(found, dir.file(c.found)) << error;
        } else {
            EXPECT_EQ(found, "");
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    std::string error;
    // A directory that cannot be read has its own message, apart from one that holds no drop file.
    EXPECT_EQ(findDropFile("/nowhere/at/all", error), "");
    EXPECT_NE(error.find("cannot read the drop directory /nowhere/at/all"), std::string::npos) << error;
}

}  // namespace
