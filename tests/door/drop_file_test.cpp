// The drop files a board writes for a door: each kind, good and bad.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <initializer_list>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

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
    for (const auto& l : lines)
        s += l + eol;
    return s;
}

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

struct Case {
    const char* name;
    DropFileKind kind;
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

class DropFiles : public ::testing::TestWithParam<Case> {};

TEST_P(DropFiles, AreReadOrRefused)
{
    const Case& c = GetParam();
    const DropFileReading r = parseDropFile(c.kind, c.text);
    ASSERT_EQ(r.ok, c.ok) << r.error;
    if (c.ok) {
        EXPECT_EQ(r.file.telnetSocket, c.want.telnetSocket);
        EXPECT_EQ(r.file.handle, c.want.handle);
        EXPECT_EQ(r.file.minutesLeft, c.want.minutesLeft);
        EXPECT_EQ(r.file.ansi, c.want.ansi);
        EXPECT_EQ(r.file.serialLine, c.want.serialLine);
    } else {
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line";
        EXPECT_LE(r.error.size(), 160u) << r.error;
        for (char ch : r.error)
            EXPECT_TRUE(ch >= 0x20 && ch < 0x7F)
                << "a raw byte " << int(static_cast<unsigned char>(ch)) << " in " << r.error;
    }
}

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
    int node;
};

std::string numbered(std::initializer_list<std::pair<int, std::string>> given, int count)
{
    std::string s;
    for (int i = 1; i <= count; ++i) {
        std::string line = "x" + std::to_string(i);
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

class Callers : public ::testing::TestWithParam<Who> {};

TEST_P(Callers, AreNamedWithTheirNode)
{
    const Who& w = GetParam();
    const DropFileReading r = parseDropFile(w.kind, w.text);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.file.callerName, w.callerName);
    EXPECT_EQ(r.file.node, w.node);
}

INSTANTIATE_TEST_SUITE_P(Table, Callers, ::testing::ValuesIn(Whos),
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
    };
    for (const Example& e : examples) {
        SCOPED_TRACE(e.file);
        const std::string path = std::string(BRISQUELL_SOURCE_DIR) + "/docs/examples/" + e.file;
        const DropFileReading r = parseDropFile(dropFileKindOf(path), readFile(path));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.file.telnetSocket, e.telnet);
        EXPECT_EQ(r.file.minutesLeft, e.minutes);
        EXPECT_TRUE(r.file.ansi);
        EXPECT_EQ(r.file.callerName, e.callerName);
        EXPECT_EQ(r.file.node, e.node);
    }
}

// The operator's page shows the systemd units exactly as the package has them.
TEST(DropFiles, TheDoorPageShowsTheUnitsAsTheyAre)
{
    const std::string page = readFile(std::string(BRISQUELL_SOURCE_DIR) + "/docs/door.md");
    for (const char* unit : {"brisquell.socket", "brisquell@.service"}) {
        const std::string text = readFile(std::string(BRISQUELL_SOURCE_DIR) + "/docs/examples/" + unit);
        ASSERT_FALSE(text.empty()) << unit;
        EXPECT_NE(page.find("```ini\n" + text + "```"), std::string::npos) << unit << " differs from docs/door.md";
    }
}

TEST(DropFiles, KindByName)
{
    EXPECT_EQ(dropFileKindOf("/bbs/node1/DOOR32.SYS"), DropFileKind::Door32);
    EXPECT_EQ(dropFileKindOf("door.sys"), DropFileKind::DoorSys);
    EXPECT_EQ(dropFileKindOf("/x/DOOR.SYS"), DropFileKind::DoorSys);
    EXPECT_EQ(dropFileKindOf("/x/dorinfo1.def"), DropFileKind::DorInfo);
    EXPECT_EQ(dropFileKindOf("DORINFO3.DEF"), DropFileKind::DorInfo);
    EXPECT_EQ(dropFileKindOf("/door.sys/caller.txt"), DropFileKind::Door32);
}

TEST(DropFiles, FromDiskWithTheHandleChecked)
{
    TempDir dir;
    int sv[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    auto write = [&](const std::string& name, const std::string& text) {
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
    r = readDropFile(write("DOOR32.SYS", door32("2", std::to_string(closed), "45", "1")));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("handle " + std::to_string(closed) + " is not open"), std::string::npos) << r.error;

    // a handle that is open but is no socket: a log file, a pipe
    const int log = ::open(dir.file("board.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    for (int fd : {log, pipeFds[0], pipeFds[1]}) {
        r = readDropFile(write("DOOR32.SYS", door32("2", std::to_string(fd), "45", "1")));
        EXPECT_FALSE(r.ok) << fd;
        EXPECT_NE(r.error.find("handle " + std::to_string(fd) + " is not a socket"), std::string::npos) << r.error;
    }
    ::close(log);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);

    r = readDropFile(write("DOOR.SYS", doorSys("30", "GR")));
    EXPECT_TRUE(r.ok) << r.error;

    // DORINFOn.DEF is node n
    r = readDropFile(write("DORINFO4.DEF", dorInfo("1", "25")));
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.file.node, 4);
    r = readDropFile(write("dorinfo12.def", dorInfo("1", "25")));
    EXPECT_EQ(r.file.node, 12);
    r = readDropFile(write("DORINFOX.DEF", dorInfo("1", "25")));
    EXPECT_EQ(r.file.node, -1);

    // a serial line's handle is a terminal: a pseudo-terminal is, a socket is not
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const int line = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(line, 0);
    r = readDropFile(write("DOOR32.SYS", door32("1", std::to_string(line), "45", "1")));
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.file.serialLine);
    EXPECT_EQ(r.file.handle, line);
    r = readDropFile(write("DOOR32.SYS", door32("1", std::to_string(sv[0]), "45", "1")));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("serial line handle " + std::to_string(sv[0]) + " is not a terminal"), std::string::npos)
        << r.error;
    ::close(line);
    r = readDropFile(write("DOOR32.SYS", door32("1", std::to_string(line), "45", "1")));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("is not open"), std::string::npos) << r.error;
    ::close(master);

    r = readDropFile(dir.file("nowhere/DOOR32.SYS"));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("cannot read the drop file"), std::string::npos) << r.error;
    r = readDropFile(dir.path);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("cannot read the drop file"), std::string::npos) << r.error;
    ::close(sv[0]);
}

}  // namespace
