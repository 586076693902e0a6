// The door asks the caller's terminal: the type a telnet client announces
// picks the target (UTF-8 through a VT terminal model, or raw CP437
// through a BBS one), the window size it reports brings the too-small
// notice and takes it down again, and binary mode is agreed. All over a
// loopback TCP connection, against the emulated screen at every key wait.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "content/issue.h"
#include "door/terminal_kind.h"
#include "render/renderer.h"
#include "render/vt_target.h"
#include "support/bbs_screen_match.h"
#include "support/door_run.h"
#include "support/run_reader.h"
#include "support/screen_on_terminal.h"
#include "support/session_line.h"
#include "support/telnet_client.h"
#include "support/terminal_model.h"
#include "support/wait_for.h"

namespace {

DoorPress key(const std::string& bytes, int code, const std::string& label) { return {bytes, {code}, label}; }

// Into the issue, into its first section menu, back out, and out at once.
std::vector<DoorPress> shortWalk()
{
    const Issue& issue = theIssue();
    char section = 'A';
    for (int i = 0; i < issue.sectionCount; ++i)
        if (issue.sections[i].kind == MenuSection) {
            section = issue.sections[i].key;
            break;
        }
    return {key("x", 'x', "x"), key(std::string("\r\0", 2), 13, "Enter"),
            key(std::string(1, section), section, std::string("section ") + section), key("\x1b", 27, "Esc"),
            key("I", 'I', "I")};
}

// Carriage returns not followed by a line feed.
std::size_t loneCarriageReturns(const std::string& bytes)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        n += bytes[i] == '\r' && bytes[i + 1] != '\n';
    return n;
}

// Whether bytes are all well-formed UTF-8.
bool wellFormedUtf8(const std::string& bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const int more = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        if (more < 0 || i + static_cast<std::size_t>(more) >= bytes.size())
            return false;
        for (int k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]) & 0xC0) != 0x80)
                return false;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

struct CallSetup {
    std::string type = "ANSI";
    std::vector<std::string> args;  // besides --door FILE --idle 0
    int cols = 80, rows = 25;       // the window the client reports
    bool binary = false;            // the client asks for binary mode both ways
};

// A caller on a DOOR32.SYS door: its telnet client, and both of the
// terminals it might be, each fed everything it received.
struct TerminalCall {
    explicit TerminalCall(const CallSetup& c) : vt(ScreenRows, ScreenCols)
    {
        client = std::make_unique<TelnetClient>(line.port);
        client->terminalType = c.type;
        client->windowCols = c.cols;
        client->windowRows = c.rows;
        if (c.binary)
            client->askBinary();
        if (!line.accept())
            return;
        const std::string dropFile = dir.file("DOOR32.SYS");
        const std::string text = door32Sys(5, 600);
        const int fd = ::open(dropFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::close(fd);
        if (!written)
            return;
        std::vector<std::string> args = {"--door", dropFile, "--idle", "0"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        door = std::make_unique<DoorProcess>(args, -1, -1, line.boardFd, 5, dir.path);
    }

    void pump(int ms)
    {
        client->pump(ms);
        vt.feed(std::string_view(client->data).substr(fedToVt));
        fedToVt = client->data.size();
    }

    // "" when the terminal of this kind shows s.
    std::string differences(const Screen& s, TerminalKind kind) const
    {
        if (kind == TerminalKind::Bbs) {
            const ::testing::AssertionResult shows = bbsShowsScreen(client->screen, s);
            return shows ? "" : "BBS terminal: " + std::string(shows.message());
        }
        if (!vt.problems().empty())
            return "VT terminal did not take: " + vt.problems().front();
        const std::string d = screenDifferences(vt.grid(), s, vtTerminalCaps());
        return d.empty() ? "" : "VT terminal: " + d;
    }

    // The door in its key wait with nothing left to read or send.
    std::string doorIdle() const
    {
        if (unreadBytes(line.boardFd) != 0 || !door->blockedInKeyWait() || unsentBytes(line.boardFd) != 0 ||
            unreadBytes(client->fd()) != 0)
            return "the door is at " + door->where();
        return "";
    }

    // Waits until the terminal shows what check wants and the door waits for a key.
    ::testing::AssertionResult waitUntil(const std::string& what, const std::function<std::string()>& check)
    {
        return waitFor(what, [&] {
            pump(10);
            const std::string d = check();
            return d.empty() ? doorIdle() : d;
        });
    }

    ::testing::AssertionResult waitForScreen(const Screen& s, TerminalKind kind, const std::string& what)
    {
        return waitUntil(what, [&] { return differences(s, kind); });
    }

    // The too-small notice for a window of cols x rows, on the terminal of this kind.
    ::testing::AssertionResult waitForNotice(int cols, int rows, TerminalKind kind)
    {
        return waitUntil("the notice for " + std::to_string(cols) + " x " + std::to_string(rows), [&] {
            for (int i = 0; i < 4; ++i) {
                char wanted[64] = "";
                if (i < 3)
                    std::snprintf(wanted, sizeof wanted, TooSmallNotice[i], cols, rows);
                std::string shown = kind == TerminalKind::Bbs ? client->screen.rowText(i) : vt.grid().text(i);
                shown.erase(shown.find_last_not_of(' ') + 1);
                if (shown != wanted)
                    return "row " + std::to_string(i + 1) + " shows \"" + shown + "\"";
            }
            return std::string();
        });
    }

    TempDir dir;
    LoopbackCall line;
    std::unique_ptr<TelnetClient> client;
    std::unique_ptr<DoorProcess> door;
    TerminalModel vt;
    std::size_t fedToVt = 0;
};

// Whether any of the screens holds a glyph of the control range (faces,
// card suits, notes, arrows) and a box line: the glyphs that show only
// where the target is the right one.
bool holdsTellingGlyphs(const std::vector<Screen>& screens)
{
    bool control = false, box = false;
    for (const Screen& s : screens)
        for (const auto& row : s.cells)
            for (const Cell& c : row) {
                control = control || (c.ch >= 0x01 && c.ch <= 0x1F);
                box = box || (c.ch >= 0xB3 && c.ch <= 0xDA);
            }
    return control && box;
}

TEST(DoorTerminal, EachAnnouncedTypeGetsItsTarget)
{
    const std::vector<DoorPress> walk = shortWalk();
    const DoorReference want = doorReference({}, walk);
    ASSERT_EQ(want.waits.size(), walk.size()) << "the reference run ended early";
    ASSERT_TRUE(holdsTellingGlyphs(want.waits)) << "the walk shows no control-range glyph or no box line";

    const struct {
        const char* type;
        std::vector<std::string> args;
        TerminalKind kind;
    } cases[] = {
        {"XTERM-256COLOR", {}, TerminalKind::Utf8},
        {"vt100", {}, TerminalKind::Utf8},
        {"PuTTY", {}, TerminalKind::Utf8},
        {"SCREEN.XTERM-256COLOR", {}, TerminalKind::Utf8},
        {"LINUX", {}, TerminalKind::Utf8},
        {"ANSI-256COLOR", {}, TerminalKind::Utf8},
        {"ANSI", {}, TerminalKind::Bbs},
        {"syncterm", {}, TerminalKind::Bbs},
        {"NETRUNNER", {}, TerminalKind::Bbs},
        {"ZORK-9000", {}, TerminalKind::Bbs},
        {"XTERM\x1b[2J", {}, TerminalKind::Bbs},  // no terminal's name: as if none came
        {"XTERM", {"--terminal", "bbs"}, TerminalKind::Bbs},
        {"ANSI", {"--terminal=utf8"}, TerminalKind::Utf8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.args.empty() ? "" : " " + c.args.back()));
        CallSetup setup;
        setup.type = c.type;
        setup.args = c.args;
        TerminalCall call(setup);
        ASSERT_TRUE(call.door) << "no connection";
        for (std::size_t i = 0; i < walk.size(); ++i) {
            ASSERT_TRUE(call.waitForScreen(want.waits[i], c.kind, walk[i].label));
            call.client->send(walk[i].bytes);
        }
        EXPECT_EQ(call.door->waitForExit(), 0);
        ::close(call.line.boardFd);
        call.line.boardFd = -1;
        while (call.client->pump(20000)) {}
        call.pump(0);
        const std::string& data = call.client->data;
        EXPECT_EQ(data.find("\x1b[?1049"), std::string::npos) << "no alternate screen";
        if (c.kind == TerminalKind::Utf8) {
            EXPECT_TRUE(wellFormedUtf8(data));
            EXPECT_EQ(data.rfind("\x1b[?7l", 0), 0u) << "auto-wrap off before the first screen";
            EXPECT_TRUE(call.vt.grid().autoWrap) << "and on again at the end";
            EXPECT_TRUE(call.vt.problems().empty()) << call.vt.problems().front();
        } else {
            EXPECT_EQ(data.find("\x1b[?"), std::string::npos) << "no private modes for a BBS terminal";
            EXPECT_FALSE(wellFormedUtf8(data)) << "raw CP437, not UTF-8";
        }
        // standard error holds the session's line alone, with the target the caller got
        const std::vector<SessionLine> lines = sessionLines(call.door->stderrText());
        ASSERT_EQ(lines.size(), 1u) << call.door->stderrText();
        EXPECT_EQ(lines[0]["terminal"], terminalKindName(c.kind));
    }
}

TEST(DoorTerminal, ASmallWindowGetsTheNoticeUntilItGrows)
{
    const std::vector<DoorPress> walk = shortWalk();
    const DoorReference want = doorReference({}, walk);
    ASSERT_GE(want.waits.size(), 3u);
    for (const char* type : {"ANSI", "XTERM"}) {
        SCOPED_TRACE(type);
        const TerminalKind kind = terminalKindOf(type);
        CallSetup setup;
        setup.type = type;
        setup.cols = 79;
        setup.rows = 24;
        TerminalCall call(setup);
        ASSERT_TRUE(call.door) << "no connection";
        // Too small from the start: the notice in place of the first screen.
        ASSERT_TRUE(call.waitForNotice(79, 24, kind));
        // Large enough: the screen, with no key pressed.
        call.client->sendWindowSize(80, 25);
        ASSERT_TRUE(call.waitForScreen(want.waits[0], kind, "the first screen once the window is 80 x 25"));
        call.client->send(walk[0].bytes);
        ASSERT_TRUE(call.waitForScreen(want.waits[1], kind, walk[0].label));
        // Made smaller in a key wait, then larger again.
        call.client->sendWindowSize(80, 24);
        ASSERT_TRUE(call.waitForNotice(80, 24, kind));
        call.client->sendWindowSize(80, 25);
        ASSERT_TRUE(call.waitForScreen(want.waits[1], kind, "the screen back at 80 x 25"));
        call.client->send(walk[1].bytes);
        ASSERT_TRUE(call.waitForScreen(want.waits[2], kind, walk[1].label));
        call.client->send("I");
        EXPECT_EQ(call.door->waitForExit(), 0);
    }
}

TEST(DoorTerminal, BinaryIsAgreedBothWays)
{
    const std::vector<DoorPress> walk = shortWalk();
    const DoorReference want = doorReference({}, walk);
    ASSERT_EQ(want.waits.size(), walk.size());
    std::size_t loneCrs[2] = {};
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary asked for" : "not asked for");
        CallSetup setup;
        setup.binary = binary;
        TerminalCall call(setup);
        ASSERT_TRUE(call.door) << "no connection";
        for (std::size_t i = 0; i < walk.size(); ++i) {
            ASSERT_TRUE(call.waitForScreen(want.waits[i], TerminalKind::Bbs, walk[i].label));
            call.client->send(walk[i].bytes);
        }
        EXPECT_EQ(call.door->waitForExit(), 0);
        EXPECT_EQ(call.client->serverWillBinary, binary) << "WILL BINARY";
        EXPECT_EQ(call.client->serverDoBinary, binary) << "DO BINARY";
        // Without binary, a lone CR goes as CR NUL (which the client takes
        // out); with it, as it stands (and the client keeps any NUL).
        loneCrs[binary] = loneCarriageReturns(call.client->data);
        EXPECT_EQ(call.client->data.find('\0'), std::string::npos);
    }
    EXPECT_EQ(loneCrs[0], loneCrs[1]) << "the same CRs either way";
    // Where the cursor goes back along a row is the issue's screens' own
    // doing: an issue whose walk draws no lone CR cannot show the rest.
    if (loneCrs[0] == 0 && loneCrs[1] == 0)
        GTEST_SKIP() << "the short walk through the issue built in sends no lone CR either way: nothing tells "
                        "binary mode apart";
}

TEST(DoorTerminal, AnUnknownTerminalOptionIsABadOption)
{
    for (const char* value : {"vt", ""}) {
        SCOPED_TRACE(value);
        CallSetup setup;
        setup.args = {std::string("--terminal=") + value};
        TerminalCall call(setup);
        ASSERT_TRUE(call.door) << "no connection";
        EXPECT_EQ(call.door->waitForExit(), 2);
        const std::string err = call.door->stderrText();
        EXPECT_NE(err.find("--terminal needs bbs or utf8"), std::string::npos) << err;
        ::close(call.line.boardFd);
        call.line.boardFd = -1;
        while (call.client->pump(20000)) {}
        EXPECT_EQ(call.client->received, 0u) << "nothing reaches the caller";
    }
}

}  // namespace
