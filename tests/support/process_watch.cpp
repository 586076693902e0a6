/*
 * Takes a snapshot of a process from the text files under /proc/PID and judges from it whether the
 * process is blocked waiting for a key. lookAt fills a ProcessView, and a file that yields nothing
 * usable leaves its Known flag false. keyWait and describe work on that snapshot alone and read
 * nothing more.
 */
#include "support/process_watch.h"

#include <cstdio>
#include <sstream>
#include <sys/syscall.h>

#include "support/run_reader.h"

ProcessView lookAt(int pid)
{
    ProcessView p;
    if (pid <= 0)
        return p;
    const std::string base = "/proc/" + std::to_string(pid);
    const std::string stat = readFile(base + "/stat");
    // The command name stands in parentheses and may hold spaces or ')' itself, so the last ')' is
    // the one to find: in "7 (a) b) S 1" the state S is two characters after it.
    const std::size_t paren = stat.rfind(')');
    if (paren == std::string::npos || paren + 2 >= stat.size())
        return p;
    p.exists = true;
    p.state = stat[paren + 2];
    p.wchan = readFile(base + "/wchan");
    if (p.wchan == "0")
        p.wchan.clear();
    // "nr arg1 arg2 ..." while blocked; "running" or nothing otherwise.
    const std::string sc = readFile(base + "/syscall");
    long nr = -1;
    unsigned long a[3] = {0, 0, 0};
    if (std::sscanf(sc.c_str(), "%ld %lx %lx %lx", &nr, &a[0], &a[1], &a[2]) == 4) {
        p.syscallKnown = true;
        p.syscall = nr;
        for (int i = 0; i < 3; ++i)
            p.args[i] = a[i];
    } else if (sc.rfind("running", 0) == 0) {
        // A running process is in no blocking call: syscall stays -1, so keyWait answers No and
        // not Unknown.
        p.syscallKnown = true;
    }
    std::istringstream io(readFile(base + "/io"));
    std::string key;
    unsigned long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:") {
            p.ioKnown = true;
            p.bytesRead = value;
        }
    std::istringstream status(readFile(base + "/status"));
    std::string line;
    int found = 0;
    while (std::getline(status, line)) {
        if (std::sscanf(line.c_str(), "VmRSS: %ld", &p.residentKb) == 1 ||
            std::sscanf(line.c_str(), "VmHWM: %ld", &p.peakResidentKb) == 1)
            ++found;
    }
    // Both VmRSS and VmHWM must have been read; a zombie's status has neither, so its zeros are
    // not taken for sizes.
    p.memoryKnown = found == 2;
    return p;
}

KeyWait keyWait(const ProcessView& p)
{
    if (!p.exists)
        return KeyWait::No;
    if (!p.syscallKnown)
        return KeyWait::Unknown;
    if (p.state != 'S')
        return KeyWait::No;
#ifdef SYS_poll
    // poll(fds, nfds, timeout): a timeout of -1 is an int, shown in 32 bits
    if (p.syscall == SYS_poll)
        return static_cast<int>(p.args[2]) == -1 ? KeyWait::Yes : KeyWait::No;
#endif
#ifdef SYS_ppoll
    // ppoll(fds, nfds, tmo_p, ...): no time limit when tmo_p is null
    if (p.syscall == SYS_ppoll)
        return p.args[2] == 0 ? KeyWait::Yes : KeyWait::No;
#endif
    return KeyWait::No;
}

std::string describe(const ProcessView& p)
{
    if (!p.exists)
        return "no such process";
    std::ostringstream out;
    out << "state " << p.state;
    if (!p.wchan.empty())
        out << ", in " << p.wchan;
    if (p.syscallKnown && p.syscall >= 0)
        out << ", system call " << p.syscall << " (" << std::hex << p.args[0] << ", " << p.args[1] << ", " << p.args[2]
            << std::dec << ")";
    if (p.ioKnown)
        out << ", " << p.bytesRead << " bytes read";
    return out.str();
}
