#include <csignal>
#include <cstdio>
#include <vector>

#include "dos/console.h"
#include "reader/door_warning.h"
#include "reader/main_menu.h"
#include "reader/run_mode.h"
#include "start/start_console.h"

int main(int argc, char** argv)
{
    // A reader whose standard output has gone away carries on and still ends
    // with status 0; the failed writes are simply not retried.
    std::signal(SIGPIPE, SIG_IGN);
    // The terminal side's options (--door, --telnet, --idle) are taken out;
    // the rest keep their meaning, /0 first among them.
    std::vector<char*> args(argv, argv + argc);
    StartOptions options = takeStartOptions(args);
    options.onLimit = answerDoorLimit;
    const Started started = startConsole(options);
    if (!started.error.empty()) {
        std::fprintf(stderr, "brisquell: %s\n", started.error.c_str());
        return 2;
    }
    if (started.ended)
        return 0;
    if (started.door)
        doorMode = 1;
    const int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    runMainMenu(count, args.data());
}
