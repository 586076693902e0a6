#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include "dos/console.h"
#include "reader/door_warning.h"
#include "reader/main_menu.h"
#include "reader/open_at.h"
#include "reader/run_mode.h"
#include "start/start_console.h"

int main(int argc, char** argv)
{
    // Standard output that nobody reads any more ends the session with
    // status 0 (the console sees the write fail), not by the signal.
    std::signal(SIGPIPE, SIG_IGN);
    // The switch /0 as the first argument is plain mode, and nothing behind
    // it is read; otherwise the start's options are read (--door, --at and
    // the rest), and the reader runs in normal mode wherever a /0 stands.
    StartOptions options;
    if (argc < 2 || std::strcmp(argv[1], "/0") != 0) {
        std::vector<char*> args(argv, argv + argc);
        options = takeStartOptions(args);
    }
    if (options.help || options.version) {
        std::fputs(options.help ? StartUsage : StartVersion, stdout);
        return 0;
    }
    const Started started = startConsole(options);
    if (!started.error.empty()) {
        std::fprintf(stderr, "brisquell: %s\n", started.error.c_str());
        return 2;
    }
    if (started.ended)
        return 0;
    answerDoorLimits();
    if (started.door)
        doorMode = true;
    if (options.at)
        openAt(options.at);
    runMainMenu(argc, argv);
}
