// The one place where a process picks its side. Built for WebAssembly
// (web/build.sh) it is always the page's; a native build picks the door, the
// local terminal, or a recording, from its options and its descriptors.
#include "start/start_console.h"

#include <cstdlib>
#include <cstring>
#ifdef __EMSCRIPTEN__
#include "browser/browser_start.h"
#else
#include <sys/stat.h>
#include <unistd.h>

#include "local/local_start.h"
#endif

namespace {

// The value of an option given as "--name VALUE" or "--name=VALUE" at args[i];
// null when args[i] is not that option. i moves past what was used.
const char* optionValue(std::vector<char*>& args, std::size_t& i, const char* name, bool& missing)
{
    const std::size_t n = std::strlen(name);
    const char* a = args[i];
    if (std::strncmp(a, name, n) != 0)
        return nullptr;
    if (a[n] == '=')
        return a + n + 1;
    if (a[n] != '\0')
        return nullptr;
    if (i + 1 >= args.size()) {
        missing = true;
        return "";
    }
    return args[++i];
}

}  // namespace

StartOptions takeStartOptions(std::vector<char*>& args)
{
    StartOptions o;
    std::vector<char*> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        bool missing = false;
        if (i == 0) {
            rest.push_back(args[i]);
        } else if (const char* file = optionValue(args, i, "--door", missing)) {
            o.door.doorFile = file;
            if ((missing || o.door.doorFile.empty()) && o.error.empty())
                o.error = "--door needs the name of a drop file";
        } else if (const char* minutes = optionValue(args, i, "--idle", missing)) {
            const std::size_t len = std::strlen(minutes);
            if (len == 0 || len > 4 || std::strspn(minutes, "0123456789") != len) {
                if (o.error.empty())
                    o.error = "--idle needs a number of minutes (0 for no limit)";
            } else {
                o.door.idleMinutes = std::atoi(minutes);
            }
        } else if (const char* kind = optionValue(args, i, "--terminal", missing)) {
            if (std::strcmp(kind, "bbs") == 0 || std::strcmp(kind, "utf8") == 0)
                o.door.terminal = kind;
            else if (o.error.empty())
                o.error = "--terminal needs bbs or utf8";
        } else if (const char* log = optionValue(args, i, "--log", missing)) {
            o.door.logFile = log;
            if ((missing || o.door.logFile.empty()) && o.error.empty())
                o.error = "--log needs the name of a file";
        } else if (const char* dir = optionValue(args, i, "--dropdir", missing)) {
            o.door.dropDir = dir;
            if ((missing || o.door.dropDir.empty()) && o.error.empty())
                o.error = "--dropdir needs the name of a directory";
        } else if (const char* place = optionValue(args, i, "--at", missing)) {
            o.at = place;
            if (missing && o.error.empty())
                o.error = "--at needs a place, such as W/A/3";
        } else if (std::strcmp(args[i], "--telnet") == 0) {
            o.door.telnet = true;
        } else if (std::strcmp(args[i], "--raw") == 0) {
            o.door.raw = true;
        } else if (std::strcmp(args[i], "--pace") == 0) {
            o.door.pace = true;
        } else if (std::strcmp(args[i], "--help") == 0) {
            o.help = true;
        } else if (std::strcmp(args[i], "--version") == 0) {
            o.version = true;
        } else {
            rest.push_back(args[i]);
        }
    }
    if (o.error.empty() && o.door.telnet && o.door.raw)
        o.error = "--raw and --telnet cannot go together";
    if (o.error.empty() && !o.door.doorFile.empty() && !o.door.dropDir.empty())
        o.error = "--door and --dropdir cannot go together";
    args = rest;
    return o;
}

// The side, chosen per build.
#ifdef __EMSCRIPTEN__

// The page passes no options of the side.
Started startConsole(const StartOptions&)
{
    startBrowserSide();
    return Started{};
}

void endConsole() {}

#else

namespace {

bool isSocket(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace

Started startConsole(const StartOptions& options)
{
    if (!options.error.empty())
        return Started{false, false, options.error};
    // A drop file, or standard output on a socket: a caller's connection (a
    // door behind a board that gives it no drop file, or a telnet service
    // of its own).
    if (!options.door.doorFile.empty() || !options.door.dropDir.empty() || (::isatty(1) != 1 && isSocket(1))) {
        const DoorStarted door = startDoorSide(options.door);
        if (!door.error.empty())
            return Started{false, false, door.error};
        return Started{true, door.ended, {}};
    }
    startLocalSide();
    return Started{};
}

void endConsole() { endLocalSide(); }

#endif
