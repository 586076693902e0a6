#include "door/session_log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "door/quoted_bytes.h"

namespace {

constexpr std::size_t MaxNameBytes = 64;  // of a name in the log

std::string escapedName(const std::string& name) { return quotedBytes(name, MaxNameBytes); }

}  // namespace

const char* sessionEndName(SessionEnd e)
{
    static constexpr const char* Names[] = {"quit",          "instant-quit",  "idle",    "time-up", "hang-up",
                                            "ascii-refused", "bad-drop-file", "stopped", "flood"};
    return Names[static_cast<int>(e)];
}

std::string sessionLogLine(const SessionRecord& r)
{
    // Stays a dash when localtime_r cannot convert the time.
    char when[40] = "-";
    std::tm local{};
    if (::localtime_r(&r.startedAt, &local))
        std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S%z", &local);
    std::string line = "brisquell: ";
    line += when;
    line += " node=" + (r.node >= 0 ? std::to_string(r.node) : std::string("-"));
    line += " caller=" + (r.callerName.empty() ? std::string("-") : escapedName(r.callerName));
    line += " terminal=" + r.terminal;
    // Whole seconds, the rest dropped: 1999 ms is written as 1s.
    line += " duration=" + std::to_string(r.durationMs / 1000) + "s";
    line += " sent=" + std::to_string(r.bytesSent);
    line += " end=";
    line += sessionEndName(r.end);
    return line + "\n";
}

int openSessionLog(const std::string& path, std::string& error)
{
    // O_NONBLOCK: a FIFO put in its place cannot hold the door in open().
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0640);
    if (fd < 0) {
        // ELOOP: the last name is a link; ENXIO: a FIFO nobody reads
        error = "cannot open the log " + path + ": " +
                (errno == ELOOP   ? std::string("it is a symbolic link")
                 : errno == ENXIO ? std::string("it is not a regular file")
                                  : std::string(std::strerror(errno)));
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "cannot open the log " + path + ": it is not a regular file";
        return -1;
    }
    // A second name is how a file the door may write is made to stand for
    // one it should not; a log never needs one.
    if (st.st_nlink > 1) {
        ::close(fd);
        error = "cannot open the log " + path + ": it has another name (a hard link)";
        return -1;
    }
    ::fcntl(fd, F_SETFL, O_APPEND);  // writes to a file never wait long; blocking is simpler
    return fd;
}

void writeSessionLog(int fd, const SessionRecord& r)
{
    const std::string line = sessionLogLine(r);
    ssize_t w;
    do
        w = ::write(fd, line.data(), line.size());
    while (w < 0 && errno == EINTR);
    if (w == static_cast<ssize_t>(line.size()) || fd == 2)
        return;
    // What a short write left in the log is a line cut off; the whole line
    // follows on standard error, after the reason.
    const std::string reason =
        w < 0 ? std::string(std::strerror(errno))
              : "only " + std::to_string(w) + " of its " + std::to_string(line.size()) + " bytes were written";
    const std::string told = "brisquell: the session's line could not be written to the log: " + reason + "\n" + line;
    do
        w = ::write(2, told.data(), told.size());
    while (w < 0 && errno == EINTR);
}
