#include "reader/main_menu.h"
#include "terminal/start_console.h"

#include <csignal>

int main(int argc, char** argv)
{
    // A reader whose standard output has gone away carries on and still ends
    // with status 0; the failed writes are simply not retried.
    std::signal(SIGPIPE, SIG_IGN);
    startConsole();
    runMainMenu(argc, argv);
}
