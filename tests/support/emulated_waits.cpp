/*
 * Builds key presses and records what the emulated screen holds whenever the reader asks for a
 * fresh one. The reader's menu runs in a child on scripted keys, with its terminal output going to
 * /dev/null; each recorded screen travels through a pipe as raw bytes, and the parent cuts the
 * stream back into screens.
 */
#include "support/emulated_waits.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "dos/console.h"
#include "reader/main_menu.h"
#include "support/child_process.h"
#include "support/run_reader.h"
#include "support/scripted_keys.h"

namespace {

// Hands the reader the presses, and sends the emulated screen down a pipe
// each time it waits for a fresh one (not for the rest of a press, which is
// already waiting).
class WaitRecorder final : public ScriptedKeys {
public:
    WaitRecorder(const std::vector<Press>& presses, int fd) : fd_(fd)
    {
        for (const Press& p : presses)
            for (std::size_t i = 0; i < p.codes.size(); ++i)
                key(p.codes[i], i > 0);
    }
    int next() override
    {
        // The recording comes before the code is taken, so the screen shows the state the press
        // will act on.
        if (!pending())
            record();
        return ScriptedKeys::next();
    }

private:
    void record()
    {
        const Screen& s = consoleScreen();
        const auto* p = reinterpret_cast<const char*>(&s);
        std::size_t n = sizeof s;
        // A write may take only part of a screen, and a signal may interrupt it. The loop carries
        // on from where it stopped, because the parent cuts by size and lost bytes would shift
        // every later screen.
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
    int fd_;
};

}  // namespace

// The cast keeps codes above 127 positive: byte 0xE9 becomes 233, not -23 where char is signed.
Press letter(char c) { return Press{{"-l", std::string(1, c)}, {static_cast<unsigned char>(c)}, std::string(1, c)}; }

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
    // An unknown name is still sent to tmux but adds no codes, and its label says so in messages.
    return Press{{name}, {}, name + " (unknown to the test)"};
}

Press bytes(const std::vector<std::string>& hex, std::vector<int> codes, const std::string& label)
{
    Press p{{"-H"}, std::move(codes), label};
    p.sendKeys.insert(p.sendKeys.end(), hex.begin(), hex.end());
    return p;
}

// With no codes, such a press adds no entry to emulatedWaits: for a, C-c, b the screen waiting for
// b is entry 1, not 2.
Press signalKey(const std::string& tmuxName) { return Press{{tmuxName}, {}, tmuxName}; }

std::vector<Press> typed(const std::string& text)
{
    std::vector<Press> v;
    for (char c : text)
        v.push_back(letter(c));
    return v;
}

std::vector<Press> operator+(std::vector<Press> a, const std::vector<Press>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<Screen> emulatedWaits(const std::vector<std::string>& args, const std::vector<Press>& presses)
{
    TempDir here;
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = startChild({.dir = here.path}, [&] {
        ::close(fds[0]);
        WaitRecorder keys(presses, fds[1]);
        const int out = ::open("/dev/null", O_WRONLY);
        resetConsole({.keys = &keys, .outFd = out});
        std::vector<std::string> all = {"brisquell"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        runMainMenu(static_cast<int>(all.size()), argv.data());
        endProcess();
    });
    ::close(fds[1]);
    // Reading to the end comes before waitForEnd, since a child blocked on a full pipe would never
    // finish.
    const std::string data = readAll(fds[0]);
    ::close(fds[0]);
    waitForEnd(pid);
    // The division drops an incomplete screen at the end: two and a half screens of data give two.
    std::vector<Screen> screens(data.size() / sizeof(Screen));
    for (std::size_t i = 0; i < screens.size(); ++i)
        std::memcpy(static_cast<void*>(&screens[i]), data.data() + i * sizeof(Screen), sizeof(Screen));
    return screens;
}
