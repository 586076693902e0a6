// The preview's reload: from a page saved (written beside its name and moved
// over it, as editors save) to the reader on the pseudo-terminal at the same
// page again, showing the new text and waiting for a key. The preview runs
// with --watch on a copy of the small issue of the fixtures.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr char Page[] = "k-kitchen-table/b-letter/page-02.txt";
constexpr char At[] = "K/B/2";

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Blocked in a poll with no time limit: the preview's key wait.
bool inKeyWait(pid_t pid)
{
    long call = -1;
    unsigned long long a0 = 0, a1 = 0, a2 = 0;
    const std::string s = readFile("/proc/" + std::to_string(pid) + "/syscall");
    if (std::sscanf(s.c_str(), "%ld %llx %llx %llx", &call, &a0, &a1, &a2) < 4)
        return false;
    return call == 7 && static_cast<int>(a2) < 0;
}

struct Running {
    std::string dir;
    int master = -1;
    pid_t pid = -1;
    std::string seen;

    // Reads the terminal until it has shown want and the preview waits again.
    bool waitFor(const std::string& want)
    {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            char buf[1 << 16];
            ssize_t n;
            while ((n = ::read(master, buf, sizeof buf)) > 0)
                seen.append(buf, static_cast<std::size_t>(n));
            if (seen.find(want) != std::string::npos && inKeyWait(pid))
                return true;
            if (std::chrono::steady_clock::now() > give_up)
                return false;
            pollfd p{master, POLLIN, 0};
            ::poll(&p, 1, 1);
        }
    }
};

void PreviewReload(benchmark::State& state)
{
    Running r;
    r.dir = fs::temp_directory_path() / ("preview-bench-" + std::to_string(::getpid()));
    fs::remove_all(r.dir);
    fs::copy(BRISQUELL_SOURCE_DIR "/tests/fixtures/issue-small", r.dir, fs::copy_options::recursive);
    const std::string manifest = r.dir + "/issue.manifest";
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    r.pid = ::forkpty(&r.master, nullptr, nullptr, &ws);
    if (r.pid == 0) {
        ::setenv("TERM", "xterm-256color", 1);
        ::setenv("LANG", "C.UTF-8", 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::execl(BRISQUELL_CONTENT_TOOL, "brisquell-content", "preview", "--manifest", manifest.c_str(), "--at", At,
                "--watch", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::fcntl(r.master, F_SETFL, O_NONBLOCK);
    if (!r.waitFor("")) {
        state.SkipWithError("the preview did not start");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        const std::string word = "Reloaded" + std::to_string(++n) + "times";
        r.seen.clear();
        const std::string path = r.dir + "/" + Page, beside = path + ".new";
        const auto saved = std::chrono::steady_clock::now();
        {
            std::ofstream out(beside, std::ios::binary);
            out << "\x1b[2J" << word << "\n";
        }
        fs::rename(beside, path);
        if (!r.waitFor(word)) {
            state.SkipWithError("the preview did not show the page again");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - saved).count());
    }
    ::kill(r.pid, SIGTERM);
    ::waitpid(r.pid, nullptr, 0);
    ::close(r.master);
    fs::remove_all(r.dir);
}
BENCHMARK(PreviewReload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
