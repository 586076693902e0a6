/*
 * Works out what the reader's screen should hold after each key press and reports how a tmux pane
 * differs from it. emulatedWaits runs the reader in a forked child on scripted key codes and gets
 * one Screen back through a pipe for each wait, while ReaderPane runs the real binary under a
 * shell script, and the two exchange state through small files in the pane's directory. The
 * comparison functions return text that is empty on a match, so waitFor can use one as its test. A
 * caller checks error() after construction, then sends press i together with screen i + 1, since
 * screen i is the one shown before that press.
 */
#include "support/e2e_reader.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "dos/console.h"
#include "dos/cp437.h"
#include "dos/key_source.h"
#include "reader/main_menu.h"
#include "support/run_reader.h"
#include "support/utf8_text.h"

namespace e2e {

namespace {

// The DOS palette as a terminal numbers it: DOS counts blue as 1 and red as
// 4, the terminal the other way round; 8-15 are the bright forms.
constexpr int DosToTerminalIndex[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// The VGA's sixteen colours (brown is 0xAA5500, not dark yellow).
constexpr int VgaRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                            0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Three CP437 bytes that draw nothing. Treating them alike lets a NUL on the emulated screen match
// a space in the pane.
bool blankByte(std::uint8_t ch) { return ch == ' ' || ch == 0x00 || ch == 0xFF; }

// The default is tested first and 24-bit values next: RgbColour + 0xAA5500 prints as "#AA5500",
// palette index 6 as "6".
std::string colourName(int c)
{
    if (c == DefaultColour)
        return "default";
    if (c >= RgbColour) {
        char b[16];
        std::snprintf(b, sizeof b, "#%06X", c - RgbColour);
        return b;
    }
    return std::to_string(c);
}

// Hands the reader the presses, and sends the emulated screen down a pipe
// each time it waits for a fresh one.
class WaitRecorder final : public KeySource {
public:
    // Flattens the presses into one queue: F1, {0, 0x3B}, becomes 0 (fresh) and 0x3B (pending). A
    // press with no codes adds nothing, so no screen is recorded for it either.
    WaitRecorder(const std::vector<Press>& presses, int fd) : fd_(fd)
    {
        for (const Press& p : presses)
            for (std::size_t i = 0; i < p.codes.size(); ++i)
                codes_.push_back({p.codes[i], i > 0});  // the rest of a press is already waiting
    }
    int next() override
    {
        // Records only before the first code of a press, and again once the queue is empty. F1
        // followed by 'a' gives three screens: before the 0, before 'a', and after 'a'; none
        // between 0 and 0x3B.
        if (codes_.empty() || !codes_.front().pending)
            record();
        if (codes_.empty())
            return KeyEndOfInput;
        const int c = codes_.front().value;
        codes_.pop_front();
        return c;
    }
    // Only the rest of the current press counts as waiting. A following press is not announced, so
    // the reader does not see it as typed ahead.
    bool pending() override { return !codes_.empty() && codes_.front().pending; }

private:
    void record()
    {
        // The raw bytes of the Screen are sent. That works because the forked child and its parent
        // share one program and so one layout.
        const Screen& s = console().screen;
        const auto* p = reinterpret_cast<const char*>(&s);
        std::size_t n = sizeof s;
        // A write to a pipe may take only part of the bytes or be interrupted by a signal, so it
        // goes on from where it stopped. On any other failure the screen is left incomplete.
        while (n > 0) {
            const ssize_t w = ::write(fd_, p, n);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return;
            p += w;
            n -= static_cast<std::size_t>(w);
        }
    }
    struct Code {
        int value;
        bool pending;
    };
    std::deque<Code> codes_;
    // Borrowed: this class never closes it.
    int fd_;
};

// Makes one shell word of any text. Nothing is special inside single quotes except the quote
// itself, so each one closes the string, adds an escaped quote and reopens it: it's becomes
// 'it'\''s'. An empty string becomes '' and still counts as an argument.
std::string quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

std::string trimmed(std::string s)
{
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

}  // namespace

// With -l tmux sends the text as it is instead of looking it up as a key name. The cast keeps
// bytes from 0x80 up positive where char is signed.
Press letter(char c) { return Press{{"-l", std::string(1, c)}, {static_cast<unsigned char>(c)}, std::string(1, c)}; }

// The name goes to tmux unchanged and must match the table exactly, case included. An unknown name
// is still sent but has no codes, and its label says so in messages.
Press named(const std::string& name)
{
    struct Known {
        const char* name;
        std::vector<int> codes;
    };
    static const Known table[] = {
        {"F1", {0, 0x3B}},   {"F2", {0, 0x3C}},    {"F3", {0, 0x3D}},   {"F10", {0, 0x44}},
        {"Home", {0, 0x47}}, {"PPage", {0, 0x49}}, {"End", {0, 0x4F}},  {"NPage", {0, 0x51}},
        {"Up", {0, 0x48}},   {"Down", {0, 0x50}},  {"Left", {0, 0x4B}}, {"Right", {0, 0x4D}},
        {"Escape", {27}},    {"Enter", {13}},      {"BSpace", {8}},     {"Space", {' '}},
    };
    for (const Known& k : table)
        if (name == k.name)
            return Press{{name}, k.codes, name};
    return Press{{name}, {}, name + " (unknown to the test)"};
}

// After -H tmux takes each argument as one byte in hex, so {"1b", "5b", "41"} sends ESC [ A. The
// codes are taken on the caller's word; nothing here checks them against the bytes.
Press bytes(const std::vector<std::string>& hex, std::vector<int> codes, const std::string& label)
{
    Press p{{"-H"}, std::move(codes), label};
    p.sendKeys.insert(p.sendKeys.end(), hex.begin(), hex.end());
    return p;
}

// Goes byte by byte, so a UTF-8 character of several bytes becomes several presses.
std::vector<Press> typed(const std::string& text)
{
    std::vector<Press> v;
    for (char c : text)
        v.push_back(letter(c));
    return v;
}

// The fork keeps the reader's changes to the console and its working directory out of the test
// process. If the pipe cannot be made the result is empty, and a reader that ends early gives
// fewer screens than presses.
std::vector<Screen> emulatedWaits(const std::vector<std::string>& args, const std::vector<Press>& presses)
{
    // The run saves files where it stands: in a directory of its own.
    TempDir here;
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // _exit leaves without running destructors or flushing stdio buffers inherited from the
        // test. Nothing has been written by then, so the parent gets no screens.
        if (::chdir(here.path.c_str()) != 0)
            ::_exit(126);
        WaitRecorder keys(presses, fds[1]);
        // What the reader would draw on a terminal is thrown away; the test wants the Screen in
        // memory.
        const int out = ::open("/dev/null", O_WRONLY);
        resetConsole(&keys, out, true, nullptr);
        std::vector<std::string> all = {"brisquell"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // The pointers lead into the strings of all, which must not grow or change from here on.
        for (auto& a : all)
            argv.push_back(a.data());
        // argv ends with a null pointer by convention. The count passed below comes from all and
        // leaves it out.
        argv.push_back(nullptr);
        runMainMenu(static_cast<int>(all.size()), argv.data());
    }
    ::close(fds[1]);
    // Reading comes before waitpid: a pipe holds a limited amount, and a child blocked on a full
    // one would never exit. The parent's own write end has to be closed first, or the end of the
    // data would never come.
    const std::string data = readAll(fds[0]);
    ::close(fds[0]);
    int st = 0;
    ::waitpid(pid, &st, 0);
    // The division drops an incomplete screen at the end: bytes for two and a half screens give
    // two.
    std::vector<Screen> screens(data.size() / sizeof(Screen));
    for (std::size_t i = 0; i < screens.size(); ++i)
        std::memcpy(static_cast<void*>(&screens[i]), data.data() + i * sizeof(Screen), sizeof(Screen));
    return screens;
}

std::string glyphUtf8(std::uint8_t ch) { return blankByte(ch) ? std::string(" ") : utf8(Cp437ToUnicode[ch]); }

// Sizes are compared first because both grids are then indexed with a's rows and columns.
std::string paneVersusPane(const PaneGrid& a, const PaneGrid& b, bool cursorToo, int maxLines)
{
    std::ostringstream out;
    int lines = 0;
    // Counts every difference but writes only the first maxLines, so 15 differences with a limit
    // of 12 end in "... and 3 more".
    auto note = [&](const std::string& m) {
        if (lines++ < maxLines)
            out << m << "\n";
    };
    if (a.rows != b.rows || a.cols != b.cols || a.cells.size() != b.cells.size())
        return "the panes differ in size\n";
    for (int y = 0; y < a.rows; ++y) {
        // When the text differs, the cells of that row are not compared, which would mostly repeat
        // the same difference column by column.
        if (a.text(y) != b.text(y)) {
            note("row " + std::to_string(y + 1) + " text:\n  one   |" + a.text(y) + "|\n  other |" + b.text(y) + "|");
            continue;
        }
        for (int x = 0; x < a.cols; ++x) {
            const PaneCell& p = a.at(y, x);
            const PaneCell& q = b.at(y, x);
            if (p.glyph.empty() || q.glyph.empty())
                continue;  // a colour not reported on one side
            const std::string where = "row " + std::to_string(y + 1) + " col " + std::to_string(x + 1) + ": ";
            if (p.bg != q.bg)
                note(where + "background " + colourName(p.bg) + " / " + colourName(q.bg));
            // A space shows no foreground, so its colour and blink are ignored; its background was
            // compared above.
            if (p.glyph != " " && (p.fg != q.fg || p.blink != q.blink))
                note(where + "foreground " + colourName(p.fg) + (p.blink ? " blinking" : "") + " / " +
                     colourName(q.fg) + (q.blink ? " blinking" : ""));
        }
    }
    if (cursorToo && (a.cursorRow != b.cursorRow || a.cursorCol != b.cursorCol))
        note("cursor at row " + std::to_string(a.cursorRow + 1) + " col " + std::to_string(a.cursorCol + 1) +
             " / row " + std::to_string(b.cursorRow + 1) + " col " + std::to_string(b.cursorCol + 1));
    if (a.alternateScreen != b.alternateScreen)
        note("one is on the alternate screen, the other not");
    if (lines > maxLines)
        out << "... and " << (lines - maxLines) << " more\n";
    return out.str();
}

// A background keeps three bits, because the top bit of the attribute is blink. Attribute 0x9E
// gives background 9 & 7 = 1, terminal index 4 or RGB 0x0000AA, and foreground 14, index 11 or
// 0xFFFF55.
int expectedColour(int dos, bool background, ColourDepth depth)
{
    const int c = background ? (dos & 0x07) : (dos & 0x0F);
    return depth == ColourDepth::TrueColour ? RgbColour + VgaRgb[c] : DosToTerminalIndex[c];
}

// The pane may be larger than the screen: the screen is expected in its top left corner, and the
// cells around it must be empty and in the default background.
std::string paneVersusScreen(const PaneGrid& pane, const Screen& s, ColourDepth depth, int maxLines)
{
    std::ostringstream out;
    int lines = 0;
    auto note = [&](const std::string& m) {
        if (lines++ < maxLines)
            out << m << "\n";
    };
    // Returns at once, since the loops below would index cells that a small or failed capture does
    // not have.
    if (pane.rows < ScreenRows || pane.cols < ScreenCols ||
        static_cast<int>(pane.cells.size()) != pane.rows * pane.cols) {
        note("the pane is " + std::to_string(pane.cols) + " x " + std::to_string(pane.rows) + " (no capture?)");
        return out.str();
    }
    if (pane.alternateScreen == false)
        note("the pane is not on the alternate screen");
    for (int y = 0; y < ScreenRows; ++y) {
        std::string want;
        for (int x = 0; x < ScreenCols; ++x)
            want += glyphUtf8(s.cells[y][x].ch);
        const std::string have = pane.text(y);
        // Compares UTF-8 bytes, only as many as the screen's row needs. What a wider pane shows to
        // the right is judged by the last loop.
        if (have.substr(0, want.size()) != want) {
            note("row " + std::to_string(y + 1) + " text:\n  pane   |" + have + "|\n  screen |" + want + "|");
            continue;
        }
        for (int x = 0; x < ScreenCols; ++x) {
            const Cell& c = s.cells[y][x];
            const PaneCell& p = pane.at(y, x);
            const std::string where = "row " + std::to_string(y + 1) + " col " + std::to_string(x + 1) + ": ";
            // Tested before the empty glyph, so that a tail without a glyph of its own is still
            // reported and not passed over as a cleared cell.
            if (p.wideTail) {
                note(where + "covered by a glyph drawn two cells wide");
                continue;
            }
            if (p.glyph.empty())
                continue;  // a cleared cell at the row's end: blank, colour not reported
            const int bg = expectedColour(c.attr >> 4, true, depth);
            if (p.bg != bg)
                note(where + "background " + colourName(p.bg) + ", want " + colourName(bg) + " (attr " +
                     std::to_string(c.attr) + ")");
            if (blankByte(c.ch))
                continue;
            const int fg = expectedColour(c.attr & 0x0F, false, depth);
            if (p.fg != fg)
                note(where + "foreground " + colourName(p.fg) + ", want " + colourName(fg) + " (attr " +
                     std::to_string(c.attr) + ")");
            const bool blink = (c.attr & BlinkBit) != 0;
            if (p.blink != blink)
                note(where + (blink ? "does not blink" : "blinks"));
        }
    }
    // Only cells below or to the right of the screen are looked at here.
    for (int y = 0; y < pane.rows; ++y)
        for (int x = 0; x < pane.cols; ++x) {
            if (y < ScreenRows && x < ScreenCols)
                continue;
            const PaneCell& p = pane.at(y, x);
            if (!p.glyph.empty() && p.glyph != " ")
                note("row " + std::to_string(y + 1) + " col " + std::to_string(x + 1) +
                     ": outside the screen, shows '" + p.glyph + "'");
            else if (!p.glyph.empty() && p.bg != DefaultColour)
                note("row " + std::to_string(y + 1) + " col " + std::to_string(x + 1) +
                     ": outside the screen, background " + colourName(p.bg));
        }
    // Both positions count from 0; the messages count from 1.
    if (pane.cursorRow != s.row || pane.cursorCol != s.col)
        note("cursor at row " + std::to_string(pane.cursorRow + 1) + " col " + std::to_string(pane.cursorCol + 1) +
             ", want row " + std::to_string(s.row + 1) + " col " + std::to_string(s.col + 1));
    if (lines > maxLines)
        out << "... and " << (lines - maxLines) << " more\n";
    return out.str();
}

std::string expectedSavedFile(const Article& a)
{
    std::string f = "\r\n       \xCC\xCD\xCD\xCD\xCDThis article is Copyrighted (c) Brisquell Magazine"
                    "\xCD\xCD\xCD\xCD\xB9\r\n\r\n";
    for (int i = 0; i < a.pageCount; ++i) {
        std::string page = a.pages[i];
        // Only a sequence at the very start of a page is dropped, its four bytes being ESC, [, 2
        // and J. One further on is kept.
        if (page.rfind("\x1b[2J", 0) == 0)
            page.erase(0, 4);
        // Each byte is treated on its own, so a CR already in the page stays and CR LF comes out
        // as CR CR CR LF.
        for (char c : page) {
            if (c == '\n')
                f += "\r\r\n";
            else
                f += c;
        }
    }
    return f;
}

// Aborts on an unknown key, so callers can use the reference without a check.
const Section& sectionOf(char key)
{
    const Section* s = findSection(theIssue(), key);
    if (!s)
        std::abort();
    return *s;
}

// Aborts on an unknown key, like sectionOf.
const MenuItem& itemOf(const Menu& m, char key)
{
    const MenuItem* i = findItem(m, key);
    if (!i)
        std::abort();
    return *i;
}

// Failures end up in error_ rather than in an exception. The options' args and env are moved away
// in the initialisers, so the body reads the member args.
ReaderPane::ReaderPane(Options o, const std::string& stdinContent)
    : pane(o.cols, o.rows, std::move(o.env)), args(std::move(o.args))
{
    if (!pane.error().empty()) {
        error_ = pane.error();
        return;
    }
    if (!o.stdinFrom.empty()) {
        std::ofstream f(pane.file(o.stdinFrom), std::ios::binary);
        f << stdinContent;
    }
    // The inner shell writes its process id and then execs the reader, which keeps that id, so
    // reader.pid names the reader itself. The binary arrives as $0 and the arguments as "$@", each
    // still one word.
    std::string command = "sh -c 'echo $$ > reader.pid; exec \"$0\" \"$@\"' " + quote(BRISQUELL_BINARY);
    for (const auto& a : args)
        command += " " + quote(a);
    if (!o.stdinFrom.empty())
        command += " < " + quote(o.stdinFrom);
    // With job control a stopped reader comes back to the script with the
    // status of SIGTSTP; it waits to be told, then brings the reader back.
    const std::string resume = o.jobControl ? "while [ \"$st\" = " + std::to_string(128 + SIGTSTP) +
                                                  " ]; do\n"
                                                  "  : > reader.stopped\n"
                                                  "  while [ ! -e reader.go ]; do sleep 0.02; done\n"
                                                  "  rm -f reader.go reader.stopped\n"
                                                  "  fg > /dev/null\n"
                                                  "  st=$?\n"
                                                  "done\n"
                                            : "";
    // The traps keep the script alive through signals meant for the reader. They run ':' instead
    // of ignoring the signal, because an ignored signal would stay ignored in the reader, while a
    // trapped one goes back to its default there. st=$? must directly follow the command.
    // reader.ended is made after stty.after is complete, and the final sleep keeps the pane open
    // for inspection.
    const std::string script = "cd " + quote(pane.dir()) +
                               " || exit 1\n"
                               "trap ':' INT TERM QUIT\n"
                               "ulimit -c 0\n" +
                               std::string(o.jobControl ? "set -m\n" : "") +
                               "stty -g > stty.before\n"
                               "printf '%s\\n' " +
                               quote(Marker) + "\n" + command +
                               "\n"
                               "st=$?\n" +
                               resume +
                               "printf 'e2e: reader status %s\\n' \"$st\"\n"
                               "stty -g > stty.after\n"
                               ": > reader.ended\n"
                               "exec sleep 100000\n";
    // Success means that the process id file exists, not that the reader has drawn anything yet;
    // waitFor is there for that.
    if (!pane.start(script))
        error_ = pane.error();
    else if (!pane.waitForFile("reader.pid"))
        error_ = "the reader did not start in the pane";
}

// One line of differences is enough here, as only emptiness matters. The returned grid carries no
// verdict, so the caller compares it again to learn whether it matched and why not.
PaneGrid ReaderPane::waitFor(const Screen& s, ColourDepth depth, int deadlineMs) const
{
    return pane.settle([&](const PaneGrid& g) { return paneVersusScreen(g, s, depth, 1).empty(); }, 150, deadlineMs);
}

// The reader takes the press off the terminal before the pane is judged, so
// a press that changes nothing is known to have been read, and the next one
// cannot arrive while the reader still has this one before it.
PaneGrid ReaderPane::press(const Press& p, const Screen& s, ColourDepth depth) const
{
    pane.sendKeys(p.sendKeys);
    pane.waitUntilInputRead();
    return waitFor(s, depth);
}

// atoi gives 0 for empty text.
int ReaderPane::readerPid() const { return std::atoi(readFile(pane.file("reader.pid")).c_str()); }

// Creating the file is the whole signal. The script removes it before fg, so each stop needs its
// own call, made once reader.stopped exists.
void ReaderPane::continueReader() const { std::ofstream(pane.file("reader.go")) << ""; }

bool ReaderPane::waitForEnd(int deadlineMs) const { return pane.waitForFile("reader.ended", deadlineMs); }

std::string ReaderPane::sttyBefore() const { return trimmed(readFile(pane.file("stty.before"))); }

// Meaningful only after waitForEnd has succeeded, since the script writes this file after the
// reader ends.
std::string ReaderPane::sttyAfter() const { return trimmed(readFile(pane.file("stty.after"))); }

std::string shellScreenProblems(const PaneGrid& g, int status, bool shellNotices)
{
    std::string problems;
    std::vector<std::string> lines;
    {
        std::istringstream in(g.allText());
        std::string line;
        while (std::getline(in, line))
            lines.push_back(line);
        // Rows below the last output are empty; dropping them makes the status line the last
        // entry.
        while (!lines.empty() && lines.back().empty())
            lines.pop_back();
    }
    // The marker, perhaps the shell's own word on a signal that ended the
    // reader ("Terminated", "Quit (core dumped)"), the status line, nothing else.
    const std::string statusLine = "e2e: reader status " + std::to_string(status);
    static const char* const shellWords[] = {"Hangup", "Quit", "Terminated", "Interrupt", "Aborted"};
    bool ok = lines.size() >= 2 && lines.front() == ReaderPane::Marker && lines.back() == statusLine;
    if (ok && lines.size() == 3) {
        ok = false;
        for (const char* w : shellWords)
            ok = ok || lines[1].rfind(w, 0) == 0;
    } else if (lines.size() > 3 && !shellNotices) {
        ok = false;
    }
    if (!ok)
        problems += "the shell's screen shows:\n" + g.allText() + "want only:\n" + ReaderPane::Marker + "\n" +
                    statusLine + "\n";
    // Only trailing lines were dropped, so a line's index is still its row in the pane. It is -1
    // for an empty screen, but ok is false then and the row is not used.
    const int statusRow = static_cast<int>(lines.size()) - 1;
    // The status line is the shell's own: in the terminal's own colours again.
    for (int x = 0; ok && x < g.cols; ++x) {
        const PaneCell& c = g.at(statusRow, x);
        if (!c.glyph.empty() && (c.fg != DefaultColour || c.bg != DefaultColour || c.blink)) {
            problems += "the status line is drawn in the reader's colours (col " + std::to_string(x + 1) + ")\n";
            break;
        }
    }
    if (g.alternateScreen)
        problems += "the pane is still on the alternate screen\n";
    if (!g.cursorVisible)
        problems += "the cursor is hidden\n";
    if (!g.autoWrap)
        problems += "auto-wrap is off\n";
    // The newline after the status puts the cursor at the start of the next row: marker in row 0,
    // status in row 1, cursor in row 2. Without ok the status row is not known, so the check is
    // left out.
    if (ok && (g.cursorRow != statusRow + 1 || g.cursorCol != 0))
        problems += "the cursor is at row " + std::to_string(g.cursorRow + 1) + " col " +
                    std::to_string(g.cursorCol + 1) + ", want the start of the row below the status line\n";
    return problems;
}

}  // namespace e2e
