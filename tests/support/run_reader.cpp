/*
 * Runs the reader, or a function in a child process, on prepared keys and returns its output
 * together with how it ended. The built reader writes to a file in a temporary directory, which is
 * read once the process is over. The in-process body writes to a pipe instead, which the parent
 * empties while the child runs. The remaining helpers turn screens and text into the strings that
 * tests compare.
 */
#include "support/run_reader.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/console.h"
#include "support/child_process.h"
#include "support/process_watch.h"
#include "support/wait_for.h"

namespace {

RunResult resultOf(const ChildEnd& e)
{
    RunResult r;
    r.status = e.status;
    r.signal = e.signal;
    return r;
}

}  // namespace

std::string readAll(int fd)
{
    std::string out;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // An interrupted read is tried again; end of input and other errors both stop the loop and
        // keep what was gathered.
        if (n > 0)
            out.append(buf, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    return out;
}

namespace {

// Starts the built reader with standard input on in and standard output to
// the file out, as runReader describes.
pid_t startReaderOn(const std::vector<std::string>& args, int in, const std::string& out, const std::string& dir,
                    unsigned timeoutSeconds)
{
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t pid = startReader(args, {.fds = {{in, 0}, {o, 1}}, .dir = dir, .alarmSeconds = timeoutSeconds});
    ::close(o);
    return pid;
}

RunResult finish(pid_t pid, const std::string& out)
{
    // Waiting comes first, because the file is complete only when the process has ended.
    RunResult r = resultOf(waitForEnd(pid));
    r.out = readFile(out);
    return r;
}

}  // namespace

RunResult runReader(const std::vector<std::string>& args, const std::string& keys, const std::string& dir,
                    unsigned timeoutSeconds)
{
    TempDir io;
    const std::string in = io.file("keys"), out = io.file("out");
    {
        // The inner block closes the stream, which flushes the keys to disk before the reader gets
        // the file.
        std::ofstream f(in, std::ios::binary);
        f << keys;
    }
    const int i = ::open(in.c_str(), O_RDONLY);
    const pid_t pid = startReaderOn(args, i, out, dir, timeoutSeconds);
    ::close(i);
    return finish(pid, out);
}

RunResult runReaderOnPipe(const std::vector<std::string>& args, const std::string& keys, PipeKeys how)
{
    TempDir io;
    const std::string out = io.file("out");
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    // The flag belongs to the open pipe end, not to the descriptor number, so the child's
    // duplicate is non-blocking too. The flags already set are kept.
    if (how == PipeKeys::NonBlockingOneAtATime)
        ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    const pid_t pid = startReaderOn(args, fds[0], out, "", 60);
    ::close(fds[0]);
    // A reader that has gone takes no more keys: its end shows in the output.
    const auto oldPipe = std::signal(SIGPIPE, SIG_IGN);
    if (how == PipeKeys::AllAtOnce) {
        const bool written = ::write(fds[1], keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
        EXPECT_TRUE(written) << "the keys do not fit the pipe";
    } else {
        for (char c : keys) {
            EXPECT_TRUE(waitFor("the reader waiting for a key, or gone", [&] {
                const ProcessView p = lookAt(pid);
                // An empty string ends the wait. Unknown counts as ready, and 'Z' is a reader that
                // has ended but is not reaped until finish.
                return keyWait(p) != KeyWait::No || p.state == 'Z' ? std::string() : describe(p);
            }));
            if (::write(fds[1], &c, 1) != 1)
                break;
        }
    }
    ::close(fds[1]);
    std::signal(SIGPIPE, oldPipe);
    return finish(pid, out);
}

RunResult runInChild(KeySource& source, const std::function<void()>& body)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = startChild({}, [&] {
        ::close(fds[0]);
        resetConsole({.keys = &source, .outFd = fds[1]});
        body();
        endProcess();
    });
    ::close(fds[1]);
    // The pipe must be emptied before waiting for the end: a child that writes more than it holds
    // would block, and neither side would go on. Having closed its own write end, the parent sees
    // the end of input.
    const std::string out = readAll(fds[0]);
    ::close(fds[0]);
    RunResult r = resultOf(waitForEnd(pid));
    r.out = out;
    return r;
}

std::string row(const Screen& s, int row1)
{
    std::string line;
    for (int x = 0; x < ScreenCols; ++x)
        line += static_cast<char>(s.cells[row1 - 1][x].ch);
    // Rows count from 1, so row 1 is cells[0].
    return line;
}

std::string screenRows(const Screen& s)
{
    std::string all;
    for (int y = 1; y <= ScreenRows; ++y)
        all += row(s, y) + "\n";
    return all;
}

TempDir::TempDir()
{
    char tmpl[] = "/tmp/brisquell-test-XXXXXX";
    path = ::mkdtemp(tmpl);
}

TempDir::~TempDir()
{
    std::error_code ec;
    // A test may have taken permissions off the directory, which would stop its removal. The
    // error_code forms keep the destructor from throwing.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path, ec);
}

std::string readFile(const std::string& path)
{
    // A file that cannot be opened gives an empty string, just as an empty file does.
    std::ifstream f(path, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

bool fileExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::string dos(const std::string& bytes)
{
    std::string out;
    // A CR already there is kept: "a\nb" becomes "a\r\nb", but "a\r\nb" becomes "a\r\r\nb".
    for (char c : bytes) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Text that already ends in LF gets a second one: "A\n" gives "A\r\n\r\n".
std::string shown(const char* text) { return dos(std::string(text) + "\n"); }
