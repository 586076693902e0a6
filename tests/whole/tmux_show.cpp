// Shows ANSI art files on the terminal through the console, the way the
// reader shows its screens: tmux_show [-c BYTES] FILE...
// Each file, up to its end-of-file byte, goes to the emulated screen in
// pieces of BYTES (all at once by default), the terminal brought up to date
// after each piece; a key press moves on to the next file, and after the
// last one the program ends.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "dos/ansi.h"
#include "dos/console.h"
#include "dos/services.h"
#include "start/start_console.h"

int main(int argc, char** argv)
{
    startConsole();
    std::size_t piece = 0;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "-c") == 0) {
        piece = static_cast<std::size_t>(std::atoi(argv[2]));
        first = 3;
    }
    Console& c = console();
    for (int i = first; i < argc; ++i) {
        std::ifstream f(argv[i], std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        bytes = bytes.substr(0, bytes.find('\x1a'));
        const std::size_t step = piece > 0 ? piece : bytes.size() + 1;
        for (std::size_t at = 0; at < bytes.size(); at += step) {
            const std::size_t n = std::min(step, bytes.size() - at);
            ansiFeed(c.ansi, consoleScreen(), reinterpret_cast<const std::uint8_t*>(bytes.data() + at), n);
            presentScreen();
        }
        readKey();
    }
    endProcess();
}
