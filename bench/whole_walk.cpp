// The whole-process figures of the reader, each as a ratio against the
// plainest program that does the same job, measured in one run with the two
// interleaved (reader, baseline, baseline, reader, ...) and the medians
// compared, so that a shared machine's changing load falls on both:
//
//   1. the whole-issue walk with standard output to a file, wall time,
//      against cat of the same bytes;
//   2. the walk on an 80 x 25 pseudo-terminal, the keys typed one at a time
//      whenever the reader waits for one, the reader's own CPU time, against
//      iconv -f CP437 -t UTF-8 of the walk's file output;
//   3. and 4. the bytes the reader sends there, 24-bit colour announced and
//      not, against that iconv output;
//   5. start to the main menu and out (I typed at once), wall time, against
//      a static C++ hello.
//
//   whole_walk <reader> <hello> <walk.keys> [runs]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Sample {
    double wallMs = 0, cpuMs = 0;
    std::size_t bytes = 0;
};

double cpuOf(const rusage& u)
{
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

std::string readFile(const std::string& path)
{
    std::string s;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[1 << 16];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            s.append(buf, n);
        std::fclose(f);
    }
    return s;
}

[[noreturn]] void execOrDie(const std::vector<std::string>& argv, const std::vector<std::string>& env)
{
    std::vector<char*> a, e;
    for (const std::string& s : argv)
        a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    for (const std::string& s : env)
        e.push_back(const_cast<char*>(s.c_str()));
    e.push_back(nullptr);
    ::execvpe(a[0], a.data(), e.data());
    ::_exit(127);
}

std::vector<std::string> baseEnv(bool trueColour)
{
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "LANG=C.UTF-8", "TERM=xterm-256color"};
    if (trueColour)
        env.push_back("COLORTERM=truecolor");
    return env;
}

// A program with standard input from a file and standard output to another.
Sample runWithFiles(const std::vector<std::string>& argv, const std::string& in, const std::string& out)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int i = ::open(in.c_str(), O_RDONLY);
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (i < 0 || o < 0)
            ::_exit(126);
        ::dup2(i, 0);
        ::dup2(o, 1);
        execOrDie(argv, baseEnv(false));
    }
    int status = 0;
    rusage u{};
    ::wait4(pid, &status, 0, &u);
    Sample s;
    s.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    s.cpuMs = cpuOf(u);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "%s ended badly (%d)\n", argv[0].c_str(), status);
    return s;
}

// The system call a process is blocked in, and its first and third
// arguments (-1 while it runs).
struct Blocked {
    long call = -1;
    unsigned long long arg0 = 0, arg2 = 0;
};
Blocked blockedIn(pid_t pid)
{
    Blocked b;
    const std::string s = readFile("/proc/" + std::to_string(pid) + "/syscall");
    unsigned long long a1 = 0;
    if (std::sscanf(s.c_str(), "%ld %llx %llx %llx", &b.call, &b.arg0, &a1, &b.arg2) < 4)
        b.call = -1;
    return b;
}

// How many times the process has gone to sleep.
long sleeps(pid_t pid)
{
    const std::string s = readFile("/proc/" + std::to_string(pid) + "/status");
    const std::size_t at = s.find("\nvoluntary_ctxt_switches:");
    return at == std::string::npos ? -1 : std::atol(s.c_str() + at + 26);
}

// Waiting for a key on standard input: a read of fd 0, or a poll with no
// time limit (a poll with one is the wait after a lone Esc).
bool waitsForKey(const Blocked& b)
{
    constexpr long Read = 0, Poll = 7, Ppoll = 271;
    if (b.call == Read)
        return b.arg0 == 0;
    if (b.call == Poll)
        return static_cast<int>(b.arg2) < 0;
    return b.call == Ppoll && b.arg2 == 0;
}

// The reader on a fresh 80 x 25 pseudo-terminal, each key typed once it
// waits for one; its CPU time and the bytes it sent.
Sample runOnPty(const std::string& reader, const std::string& keys, bool trueColour)
{
    int master = -1, slave = -1;
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    if (::openpty(&master, &slave, nullptr, nullptr, &ws) != 0) {
        std::perror("openpty");
        std::exit(1);
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        ::ioctl(slave, TIOCSCTTY, 0);
        ::dup2(slave, 0);
        ::dup2(slave, 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::close(master);
        execOrDie({reader, "/0"}, baseEnv(trueColour));
    }
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    Sample s;
    std::size_t next = 0;
    long sleptAtKey = -1;  // the reader's sleeps when the last key was typed: it waits again after another
    char buf[1 << 16];
    int status = 0;
    rusage u{};
    for (;;) {
        ssize_t n;
        while ((n = ::read(master, buf, sizeof buf)) > 0) {
            s.bytes += static_cast<std::size_t>(n);
        }
        if (::wait4(pid, &status, WNOHANG, &u) == pid)
            break;
        // Read twice around its count of sleeps: the same wait seen both times.
        const long slept = sleeps(pid);
        int queued = 0;
        ::ioctl(slave, FIONREAD, &queued);
        if (next < keys.size() && queued == 0 && slept > sleptAtKey && waitsForKey(blockedIn(pid)) &&
            sleeps(pid) == slept && waitsForKey(blockedIn(pid))) {
            if (::write(master, &keys[next], 1) == 1) {
                ++next;
                sleptAtKey = slept;
            }
        } else {
            pollfd p{master, POLLIN, 0};
            ::poll(&p, 1, 0);
        }
    }
    ssize_t n;
    while ((n = ::read(master, buf, sizeof buf)) > 0)
        s.bytes += static_cast<std::size_t>(n);
    ::close(master);
    ::close(slave);
    s.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    s.cpuMs = cpuOf(u);
    if (next != keys.size())
        std::fprintf(stderr, "the reader ended with %zu of %zu keys typed\n", next, keys.size());
    return s;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Runs a and b interleaved, runs times each, and returns the medians of what
// pick takes from their samples.
struct Pair {
    double a, b;
};
Pair interleaved(int runs, const std::function<Sample()>& a, const std::function<Sample()>& b, double Sample::*pick)
{
    std::vector<double> va, vb;
    for (int i = 0; i < runs; ++i) {
        if (i % 2) {
            vb.push_back(b().*pick);
            va.push_back(a().*pick);
        } else {
            va.push_back(a().*pick);
            vb.push_back(b().*pick);
        }
    }
    return {median(va), median(vb)};
}

void row(const char* what, double reader, double baseline, const char* unit, const char* goal)
{
    std::printf("| %s | %.3f %s | %.3f %s | %.3f | %s |\n", what, reader, unit, baseline, unit, reader / baseline,
                goal);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: whole_walk <reader> <hello> <walk.keys> [runs]\n");
        return 2;
    }
    const std::string reader = argv[1], hello = argv[2], keysFile = argv[3];
    const int runs = argc > 4 ? std::atoi(argv[4]) : 21;
    char dir[] = "/tmp/whole_walk.XXXXXX";
    if (!::mkdtemp(dir))
        return 1;
    const std::string d = dir;
    const std::string keys = readFile(keysFile), walkOut = d + "/walk.out", naive = d + "/naive.out";
    {
        std::FILE* f = std::fopen((d + "/quit.keys").c_str(), "wb");
        std::fputs("I", f);
        std::fclose(f);
    }
    runWithFiles({reader, "/0"}, keysFile, walkOut);
    runWithFiles({"iconv", "-f", "CP437", "-t", "UTF-8"}, walkOut, naive);
    const std::size_t naiveBytes = readFile(naive).size();
    std::printf("walk: %zu key presses, %zu bytes to a file, %zu bytes of naive UTF-8; %d interleaved runs each, "
                "medians\n\n",
                keys.size(), readFile(walkOut).size(), naiveBytes, runs);
    std::printf("| Measure | Reader | Baseline | Ratio | Goal |\n|---|---|---|---|---|\n");

    const Pair file = interleaved(
        runs,
        [&] {
            return runWithFiles({reader, "/0"}, keysFile, d + "/o1");
        },
        [&] {
            return runWithFiles({"cat", walkOut}, "/dev/null", d + "/o2");
        },
        &Sample::wallMs);
    std::fflush(stdout);
    row("walk to a file, wall (baseline `cat` of the same bytes)", file.a, file.b, "ms", "<= 1.25");

    const Pair pty = interleaved(
        runs, [&] { return runOnPty(reader, keys, false); },
        [&] {
            return runWithFiles({"iconv", "-f", "CP437", "-t", "UTF-8"}, walkOut, "/dev/null");
        },
        &Sample::cpuMs);
    row("walk in an 80 x 25 pty, reader's own CPU (baseline `iconv -f CP437 -t UTF-8`)", pty.a, pty.b, "ms", "<= 3");

    for (bool tc : {true, false}) {
        const std::size_t sent = runOnPty(reader, keys, tc).bytes;
        std::printf("| same walk, bytes sent, %s (baseline naive UTF-8) | %zu | %zu | %.3f | <= 0.95 |\n",
                    tc ? "24-bit colour" : "16 colours", sent, naiveBytes,
                    static_cast<double>(sent) / static_cast<double>(naiveBytes));
    }

    const Pair start = interleaved(
        runs * 5,
        [&] {
            return runWithFiles({reader, "/0"}, d + "/quit.keys", "/dev/null");
        },
        [&] { return runWithFiles({hello}, "/dev/null", "/dev/null"); }, &Sample::wallMs);
    row("start to the main menu and out, wall (baseline a static C++ hello)", start.a, start.b, "ms", "<= 1.05");

    std::string rm = "rm -rf '" + d + "'";
    return std::system(rm.c_str()) == 0 ? 0 : 1;
}
