/*
 * Builds a shell script that runs a program inside a tmux pane, then follows the program through
 * small files the script leaves in the pane's directory and through the kernel's view of the
 * process. The constructor returns once reader.pid exists, and the later waits find the process by
 * it. A press notes the bytes read so far, sends its keys and polls until they are read, the
 * program is back in its key wait and the pane matches the emulated screen. After the program's
 * end the shell's screen is judged separately.
 */
#include "support/reader_pane.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/process_watch.h"
#include "support/run_reader.h"
#include "support/screen_on_terminal.h"

namespace {

// Makes one shell word of s. Only the quote itself is special inside single quotes, so it is
// written by closing, escaping and reopening: it's becomes 'it'\''s'.
std::string quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string trimmed(std::string s)
{
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

}  // namespace

ReaderPane::ReaderPane(Options o, const std::string& stdinContent) : pane(o.cols, o.rows), args(std::move(o.args))
{
    if (!pane.error().empty()) {
        error_ = pane.error();
        return;
    }
    if (!o.stdinFrom.empty()) {
        std::ofstream f(pane.file(o.stdinFrom), std::ios::binary);
        f << stdinContent;
    }
    // The process id goes in whole: written aside, then moved into place.
    std::string command = "sh -c 'echo $$ > reader.pid.new && mv reader.pid.new reader.pid && exec \"$0\" \"$@\"' env "
                          "-u LC_ALL -u LC_CTYPE -u COLORTERM";
    // env handles its -u options before these NAME=value words, so a variable unset above can
    // still be given a value here.
    for (const auto& e : o.env)
        command += " " + quote(e);
    // The sh that wrote its own $$ is replaced by env through exec, and env by the program, so the
    // number in reader.pid is the program's own.
    command += " " + quote(o.program);
    for (const auto& a : args)
        command += " " + quote(a);
    if (!o.stdinFrom.empty())
        command += " < " + quote(o.stdinFrom);
    // With job control a stopped program comes back to the script with the
    // status of SIGTSTP; it waits to be told, then brings the program back.
    const std::string resume = o.jobControl ? "while [ \"$st\" = " + std::to_string(128 + SIGTSTP) +
                                                  " ]; do\n"
                                                  "  : > reader.stopped\n"
                                                  "  while [ ! -e reader.go ]; do sleep 0.02; done\n"
                                                  "  rm -f reader.go reader.stopped\n"
                                                  "  fg > /dev/null\n"
                                                  "  st=$?\n"
                                                  "done\n"
                                            : "";
    // The traps run ':' and do not ignore the signals: an ignored signal would stay ignored in the
    // program, while a trapped one goes back to its default there. Ctrl-C thus reaches the
    // program, and the script lives on to print the status. The final sleep keeps the pane open to
    // be looked at.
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
                               "printf 'pane: reader status %s\\n' \"$st\"\n"
                               "stty -g > stty.after\n"
                               ": > reader.ended\n"
                               "exec sleep 100000\n";
    if (!pane.start(script))
        error_ = pane.error();
    else if (const auto started = pane.waitForFile("reader.pid"); !started)
        error_ = std::string("the program did not start in the pane: ") + started.message();
}

// A missing file reads as an empty string, which atoi turns into 0, and lookAt reports 0 as no
// such process.
int ReaderPane::readerPid() const { return std::atoi(readFile(pane.file("reader.pid")).c_str()); }

::testing::AssertionResult ReaderPane::waitForScreenAfter(const Screen& s, const TerminalCaps& caps, TermGrid* seen,
                                                          long long readBefore, const std::string& what) const
{
    const int pid = readerPid();
    TermGrid last;
    bool haveLast = false;
    return waitFor(what, [&]() -> std::string {
        const ProcessView p = lookAt(pid);
        if (!p.exists)
            return "the program is not running; the pane shows:\n" + pane.capture().allText();
        // The count has to grow past the one taken before the press: with 120 before, 120 keeps
        // waiting and 121 goes on. A readBefore of -1 turns this check off.
        if (readBefore >= 0 && p.ioKnown && static_cast<long long>(p.bytesRead) <= readBefore)
            return "the press is not read yet (" + describe(p) + ")";
        const KeyWait kw = keyWait(p);
        if (kw == KeyWait::No)
            return "the program is not in its key wait (" + describe(p) + ")";
        // The program can still be seen in its key wait just after keys were sent, before it wakes
        // for them, so unread input rules the state out.
        if (const int unread = pane.unreadInput(); unread > 0)
            return std::to_string(unread) + " bytes sent to the program are not read yet (" + describe(p) + ")";
        const TermGrid g = pane.capture();
        if (seen)
            *seen = g;
        // Where the kernel does not tell whether the program waits for a
        // key, the pane must at least have stopped changing.
        const bool settled = kw == KeyWait::Yes || (haveLast && gridDifferences(last, g).empty());
        // Kept for the next round. On Unknown the first capture can never count as settled, so at
        // least two equal captures in a row are needed.
        last = g;
        haveLast = true;
        std::string d = g.alternateScreen ? "" : "the pane is not on the alternate screen\n";
        d += screenDifferences(g, s, paneCaps(caps));
        if (!d.empty())
            return d + "(the program: " + describe(p) + ")";
        return settled ? "" : "the pane has not been seen unchanged yet";
    });
}

::testing::AssertionResult ReaderPane::waitForScreen(const Screen& s, const TerminalCaps& caps, TermGrid* seen) const
{
    return waitForScreenAfter(s, caps, seen, -1, "the program in its key wait and the pane showing the screen");
}

// The program takes the press off the terminal before the pane is judged,
// so a press that changes nothing is known to have been read, and the next
// one cannot arrive while the program still has this one before it.
::testing::AssertionResult ReaderPane::press(const Press& p, const Screen& s, const TerminalCaps& caps,
                                             TermGrid* seen) const
{
    // The count must be taken before the keys are sent; taken later it could already include them,
    // and the wait for it to grow would fail.
    const ProcessView before = lookAt(readerPid());
    pane.sendKeys(p.sendKeys);
    return waitForScreenAfter(s, caps, seen, before.ioKnown ? static_cast<long long>(before.bytesRead) : -1,
                              "the program to read " + p.label +
                                  ", sit in its key wait, and the pane to show the screen");
}

::testing::AssertionResult ReaderPane::clientShows(const Screen& s, const TerminalCaps& caps) const
{
    // Neither the process nor its unread keys are looked at here, so call this after waitForScreen
    // or press has settled the pane.
    TermGrid view;
    // The client shows the pane's current screen, whichever it is.
    return pane.clientView([&](const TermGrid& g) { return screenDifferences(g, s, clientCaps(caps)); }, &view);
}

::testing::AssertionResult ReaderPane::waitForEnd() const
{
    const int pid = readerPid();
    return waitFor("the program to end and the script to go past it", [&]() -> std::string {
        // The script makes this file after it has printed the status line and written stty.after,
        // so both can be read once this wait succeeds.
        if (fileExists(pane.file("reader.ended")))
            return "";
        return "the program: " + describe(lookAt(pid)) + "\nthe pane shows:\n" + pane.capture().allText();
    });
}

::testing::AssertionResult ReaderPane::waitForStop() const
{
    const int pid = readerPid();
    return waitFor("the program stopped and the script waiting to bring it back", [&]() -> std::string {
        const ProcessView p = lookAt(pid);
        // Both are needed: the file says that the script has reached its waiting loop, the state
        // that the program itself is stopped.
        if (fileExists(pane.file("reader.stopped")) && p.state == 'T')
            return "";
        return "the program: " + describe(p) + "\nthe pane shows:\n" + pane.capture().allText();
    });
}

// The file's existence alone ends the script's loop. The script deletes it before fg, so a later
// stop waits for a new one.
void ReaderPane::continueReader() const { std::ofstream(pane.file("reader.go")) << ""; }

std::string ReaderPane::sttyBefore() const { return trimmed(readFile(pane.file("stty.before"))); }

std::string ReaderPane::sttyAfter() const { return trimmed(readFile(pane.file("stty.after"))); }

std::string shellScreenProblems(const TermGrid& g, int status, bool shellNotices)
{
    std::string problems;
    std::vector<std::string> lines;
    {
        std::istringstream in(g.allText());
        std::string line;
        while (std::getline(in, line))
            lines.push_back(line);
        // The blank rows below the output go, so that the last line is the status line and its
        // index gives its row.
        while (!lines.empty() && lines.back().empty())
            lines.pop_back();
    }
    // The marker, perhaps the shell's own word on a signal that ended the
    // program ("Terminated", "Quit (core dumped)"), the status line, nothing else.
    const std::string statusLine = "pane: reader status " + std::to_string(status);
    static const char* const shellWords[] = {"Hangup", "Quit", "Terminated", "Interrupt", "Aborted", "Segmentation"};
    bool ok = lines.size() >= 2 && lines.front() == ReaderPane::Marker && lines.back() == statusLine;
    // Two lines are the plain case. A third, in the middle, must begin with one of the words, as
    // "Quit (core dumped)" does, unless shellNotices is set; more than three need shellNotices.
    if (ok && lines.size() == 3) {
        ok = shellNotices;
        for (const char* w : shellWords)
            ok = ok || lines[1].rfind(w, 0) == 0;
    } else if (lines.size() > 3 && !shellNotices) {
        ok = false;
    }
    if (!ok)
        problems += "the shell's screen shows:\n" + g.allText() + "want only:\n" + ReaderPane::Marker + "\n" +
                    statusLine + "\n";
    // Rows count from 0: with just the marker and the status line this is 1, and the cursor must
    // be in row 2, column 0. With no lines it is -1, but then ok is false and it goes unused.
    const int statusRow = static_cast<int>(lines.size()) - 1;
    // The status line is the shell's own: in the terminal's own colours again.
    for (int x = 0; ok && x < g.cols; ++x) {
        const TermCell& c = g.at(statusRow, x);
        if (c.drawn && (c.fg != DefaultColour || c.bg != DefaultColour || c.blink)) {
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
    if (ok && (g.cursorRow != statusRow + 1 || g.cursorCol != 0))
        problems += "the cursor is at row " + std::to_string(g.cursorRow + 1) + " col " +
                    std::to_string(g.cursorCol + 1) + ", want the start of the row below the status line\n";
    return problems;
}
