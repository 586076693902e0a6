// What a flooding caller costs the door in CPU: the built reader as a
// telnet door on one end of a socket pair, a caller on the other sending
// noise as fast as the connection takes it (keys the main menu ignores, Are
// You There, a subnegotiation that never ends, requests for options) and
// reading whatever comes back, until the door ends the session. The door's
// own CPU time (user and system, from wait4) against the wall time of the
// flood is its share of a core.
#include <benchmark/benchmark.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Flood {
    const char* name;
    std::string noise;  // sent again and again
};

std::string repeated(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

Flood floodOf(int kind)
{
    switch (kind) {
    case 0: return {"keys", std::string(4096, 'x')};
    case 1: return {"are-you-there", repeated("\xFF\xF6", 2048)};
    case 2: return {"open-subnegotiation", "\xFF\xFA\x18" + std::string(4093, 'A')};
    default: {
        std::string storm;
        for (int i = 0; i < 1365; ++i)
            storm += std::string("\xFF\xFD") + static_cast<char>(i % 256);
        return {"requests", storm};
    }
    }
}

struct Outcome {
    double cpuMs = 0, wallMs = 0;
    std::size_t sent = 0;
    bool ended = false;  // the door ended by itself
};

Outcome runFlood(const Flood& f)
{
    Outcome o;
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
        return o;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(sv[0], 0);
        ::dup2(sv[0], 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        char* argv[] = {const_cast<char*>(BRISQUELL_BINARY), const_cast<char*>("--telnet"), const_cast<char*>("--idle"),
                        const_cast<char*>("0"), nullptr};
        ::execv(BRISQUELL_BINARY, argv);
        ::_exit(127);
    }
    ::close(sv[0]);
    const int fd = sv[1];
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    // No terminal type and no window size: the first screen comes at once.
    const std::string refusals = "\xFF\xFC\x18\xFF\xFC\x1F";
    ::send(fd, refusals.data(), refusals.size(), MSG_NOSIGNAL);
    const auto begin = std::chrono::steady_clock::now();
    int status = 0;
    rusage usage{};
    char sink[65536];
    for (;;) {
        const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) {
            o.ended = true;
            break;
        }
        if (std::chrono::steady_clock::now() - begin > std::chrono::seconds(60)) {
            ::kill(pid, SIGKILL);
            ::wait4(pid, &status, 0, &usage);
            break;
        }
        while (::recv(fd, sink, sizeof sink, 0) > 0) {}
        const ssize_t w = ::send(fd, f.noise.data(), f.noise.size(), MSG_NOSIGNAL);
        if (w > 0) {
            o.sent += static_cast<std::size_t>(w);
            continue;
        }
        pollfd p{fd, POLLOUT | POLLIN, 0};
        ::poll(&p, 1, 10);
    }
    o.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    o.cpuMs = (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0) +
              static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    ::close(fd);
    return o;
}

void DoorFlood(benchmark::State& state)
{
    const Flood f = floodOf(static_cast<int>(state.range(0)));
    state.SetLabel(f.name);
    Outcome total;
    int ended = 0, runs = 0;
    for (auto _ : state) {
        const Outcome o = runFlood(f);
        state.SetIterationTime(o.wallMs / 1000.0);
        total.cpuMs += o.cpuMs;
        total.wallMs += o.wallMs;
        total.sent += o.sent;
        ended += o.ended ? 1 : 0;
        ++runs;
    }
    state.counters["door_cpu_ms"] = total.cpuMs / runs;
    state.counters["flood_wall_ms"] = total.wallMs / runs;
    state.counters["cpu_share_pct"] = total.wallMs > 0 ? 100.0 * total.cpuMs / total.wallMs : 0;
    state.counters["sent_kib"] = static_cast<double>(total.sent) / 1024.0 / runs;
    state.counters["ended_by_itself"] = static_cast<double>(ended) / runs;
}

BENCHMARK(DoorFlood)->DenseRange(0, 3)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
