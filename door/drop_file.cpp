/*
 * Turns what a bulletin board wrote about its caller into one DropFileReading, whatever the layout
 * of the file. A path, given or picked by findDropFile, goes to readDropFile, which loads the text
 * under a size limit, takes the kind from the file's name and hands both to parseDropFile. There
 * the text is cut into lines and one function per kind fills a Reader, setting ok as its last
 * step, so a reading that stops early stays not ok and carries its error. A descriptor named by
 * the file is then checked in readDropFile before the reading stays ok.
 */
#include "door/drop_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "door/quoted_bytes.h"

namespace {

constexpr std::size_t MaxFileBytes = 64 * 1024;
constexpr int MaxMinutes = 100000;         // more than two months: anything above is nonsense
constexpr std::size_t MaxShownBytes = 20;  // of a bad value in a message

// ASCII letters only, whatever the locale; bytes of 128 and over, negative where char is signed,
// pass through unchanged.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = lower(c);
    return out;
}

// The views point into text, so it must outlive them. A blank line keeps its place as an empty
// view, since fields are found by line number; a final LF adds no extra line. For example "A
// \r\n\r\nB" gives A, an empty line and B, three in all.
std::vector<std::string_view> linesOf(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        lines.push_back(line);
        if (lf == std::string_view::npos)
            break;
        text.remove_prefix(lf + 1);
    }
    return lines;
}

// A value from the file as a message shows it (escaped, cut short).
std::string quoted(std::string_view v) { return quotedBytes(v, MaxShownBytes); }

// One numbered line of a kind of file, and what it holds.
struct Field {
    int line;  // 1-based
    const char* what;
};

// State of one parse: the lines, still views into the text, and the result being filled. text()
// and number() serve lines the door cannot do without and record an error; optional() records
// none.
struct Reader {
    const char* fileName;
    std::vector<std::string_view> lines;
    DropFileReading result;

    bool fail(const Field& f, const std::string& why)
    {
        if (result.error.empty())
            result.error = std::string(fileName) + " line " + std::to_string(f.line) + " (" + f.what + "): " + why;
        return false;
    }
    bool text(const Field& f, std::string_view& out)
    {
        if (static_cast<int>(lines.size()) < f.line)
            return fail(f, "missing");
        out = lines[static_cast<std::size_t>(f.line - 1)];
        return true;
    }
    // A line that only informs (a name, the node): empty when missing.
    std::string_view optional(const Field& f) const
    {
        return static_cast<int>(lines.size()) < f.line ? std::string_view{}
                                                       : lines[static_cast<std::size_t>(f.line - 1)];
    }
    bool number(const Field& f, int& out, int max = MaxMinutes)
    {
        std::string_view v;
        if (!text(f, v))
            return false;
        // Digits only, so a sign or a blank inside fails. Six digits at most, 999999, keep
        // std::stoi from overflowing and throwing; "0000045" fails by its length.
        if (v.empty() || v.size() > 6 || v.find_first_not_of("0123456789") != std::string_view::npos)
            return fail(f, quoted(v) + " is not a number of 0 or more");
        out = std::stoi(std::string(v));
        if (out > max)
            return fail(f, std::to_string(out) + " is out of range");
        return true;
    }
};

// A node number as a line holds it; -1 for anything else (the node only
// informs, so a board that writes it otherwise is not refused for it).
int nodeNumber(std::string_view v)
{
    if (v.empty() || v.size() > 5 || v.find_first_not_of("0123456789") != std::string_view::npos)
        return -1;
    return std::stoi(std::string(v));
}

// The line speed at the start of a line ("38400", "2400 BAUD,N,8,1"); 0
// for anything else ("KB" for a local caller, nothing): the speed only
// paces the output, when asked to.
int baudOf(std::string_view v)
{
    // find_first_not_of gives npos when the whole view is digits, which min turns into its length:
    // "38400" gives 5. "2400 BAUD,N,8,1" gives 4, so 2400; "KB" gives 0.
    const std::size_t digits = std::min(v.find_first_not_of("0123456789"), v.size());
    if (digits == 0 || digits > 6)
        return 0;
    return std::stoi(std::string(v.substr(0, digits)));
}

constexpr Field D32CommType{1, "comm type"}, D32Handle{2, "comm or socket handle"}, D32Baud{3, "baud rate"},
    D32Board{4, "board's name"}, D32RealName{6, "real name"}, D32Alias{7, "alias"}, D32Minutes{9, "time left"},
    D32Emulation{10, "emulation"}, D32Node{11, "node"};

// The four required numbers are read before anything goes into the result. Only this kind sets
// telnetSocket, serialLine and handle; the others leave them at the defaults of DropFile.
void door32(Reader& r)
{
    int comm = 0, handle = 0, minutes = 0, emulation = 0;
    if (!r.number(D32CommType, comm, 9) || !r.number(D32Handle, handle, 1 << 20) || !r.number(D32Minutes, minutes) ||
        !r.number(D32Emulation, emulation, 9))
        return;
    if (comm > 2) {
        r.fail(D32CommType, std::to_string(comm) + " is not 0 (local), 1 (serial) or 2 (telnet)");
        return;
    }
    if (emulation > 4) {
        r.fail(D32Emulation, std::to_string(emulation) + " is not 0 (ASCII) to 4");
        return;
    }
    r.result.file.telnetSocket = comm == 2;
    r.result.file.serialLine = comm == 1;
    r.result.file.handle = comm != 0 ? handle : -1;
    r.result.file.minutesLeft = minutes;
    r.result.file.ansi = emulation != 0;  // ANSI, and Avatar, RIP and the rest, which all show ANSI
    const std::string_view alias = r.optional(D32Alias);
    r.result.file.callerName = std::string(alias.empty() ? r.optional(D32RealName) : alias);
    r.result.file.node = nodeNumber(r.optional(D32Node));
    r.result.file.baud = comm != 0 ? baudOf(r.optional(D32Baud)) : 0;
    r.result.file.boardName = std::string(r.optional(D32Board));
    r.result.ok = true;
}

constexpr Field DsBaud{2, "baud rate"}, DsNode{4, "node"}, DsName{10, "caller's name"}, DsMinutes{19, "minutes left"},
    DsGraphics{20, "graphics mode"}, DsAlias{36, "alias"};

void doorSys(Reader& r)
{
    int minutes = 0;
    std::string_view mode;
    if (!r.number(DsMinutes, minutes) || !r.text(DsGraphics, mode))
        return;
    const std::string m = lowered(mode);
    if (m != "gr" && m != "ng" && m != "7e" && m != "rip") {
        r.fail(DsGraphics, quoted(mode) + " is not GR, NG, 7E or RIP");
        return;
    }
    r.result.file.minutesLeft = minutes;
    // NG and 7E are valid modes but leave ansi false, and startSession then refuses the caller.
    r.result.file.ansi = m == "gr" || m == "rip";
    const std::string_view alias = r.optional(DsAlias);
    r.result.file.callerName = std::string(alias.empty() ? r.optional(DsName) : alias);
    r.result.file.node = nodeNumber(r.optional(DsNode));
    r.result.file.baud = baudOf(r.optional(DsBaud));
    r.result.ok = true;
}

constexpr Field DiBoard{1, "board's name"}, DiBaud{4, "baud rate"}, DiFirstName{7, "caller's first name"},
    DiLastName{8, "caller's last name"}, DiGraphics{10, "graphics"}, DiMinutes{12, "minutes left"};

// Sets no node, as no line read here holds one: readDropFile takes it from the file's name
// afterwards.
void dorInfo(Reader& r)
{
    int graphics = 0, minutes = 0;
    if (!r.number(DiGraphics, graphics, 9) || !r.number(DiMinutes, minutes))
        return;
    if (graphics > 3) {
        r.fail(DiGraphics, std::to_string(graphics) + " is not 0 (ASCII) to 3");
        return;
    }
    r.result.file.minutesLeft = minutes;
    r.result.file.ansi = graphics != 0;
    // The first name line holds the alias on boards that give one; the last
    // name is then often empty.
    std::string name(r.optional(DiFirstName));
    const std::string_view last = r.optional(DiLastName);
    // The space goes in only between two parts that are both there: "RED" and "FOX" give "RED
    // FOX", while "RED" and an empty line give "RED" with no blank after it.
    if (!name.empty() && !last.empty())
        name += ' ';
    r.result.file.callerName = name + std::string(last);
    r.result.file.boardName = std::string(r.optional(DiBoard));
    r.result.file.baud = baudOf(r.optional(DiBaud));
    r.result.ok = true;
}

// The alias where given, else the name.
std::string aliasOrName(const Reader& r, const Field& alias, const Field& name)
{
    const std::string_view a = r.optional(alias);
    return std::string(a.empty() ? r.optional(name) : a);
}

// A line that is "1" or "0" (or, where unknown is allowed, "-1", read as
// yes: the door's screens need ANSI, and a board that does not know lets
// the caller see for themselves).
bool yesOrNo(Reader& r, const Field& f, bool& out, bool unknownAllowed)
{
    std::string_view v;
    if (!r.text(f, v))
        return false;
    if (v != "1" && v != "0" && !(unknownAllowed && v == "-1"))
        return r.fail(f, quoted(v) + (unknownAllowed ? " is not 1, 0 or -1" : " is not 1 or 0"));
    out = v != "0";
    return true;
}

constexpr Field ChAlias{2, "alias"}, ChRealName{3, "real name"}, ChAnsi{14, "ANSI"}, ChSeconds{16, "seconds left"},
    ChBaud{21, "baud rate"};

void chainTxt(Reader& r)
{
    int seconds = 0;
    bool ansi = true;
    if (!yesOrNo(r, ChAnsi, ansi, false) || !r.number(ChSeconds, seconds, MaxMinutes * 60))
        return;
    // The division drops the rest: 3599 seconds give 59 minutes, and less than 60 seconds gives 0.
    r.result.file.minutesLeft = seconds / 60;  // whole minutes: never more than the board gave
    r.result.file.ansi = ansi;
    r.result.file.callerName = aliasOrName(r, ChAlias, ChRealName);
    r.result.file.baud = baudOf(r.optional(ChBaud));
    r.result.ok = true;
}

constexpr Field SrName{1, "caller's name"}, SrAnsi{2, "ANSI status"}, SrBaud{5, "baud rate"},
    SrMinutes{7, "time limit"};

void doorFileSr(Reader& r)
{
    bool ansi = true;
    if (!yesOrNo(r, SrAnsi, ansi, true))
        return;
    std::string_view limit;
    if (!r.text(SrMinutes, limit))
        return;
    int minutes = -1;  // -1: not known, so no limit of the board's
    // The text "-1" is tested first because number() refuses a sign. It leaves minutes at -1, "45"
    // gives 45, and "-2" fails the reading.
    if (limit != "-1" && !r.number(SrMinutes, minutes))
        return;
    r.result.file.minutesLeft = minutes;
    r.result.file.ansi = ansi;
    r.result.file.callerName = std::string(r.optional(SrName));
    r.result.file.baud = baudOf(r.optional(SrBaud));
    r.result.ok = true;
}

constexpr Field CiName{1, "caller's name"}, CiBaud{2, "baud"}, CiMinutes{5, "time left"}, CiColour{6, "colour or mono"},
    CiNode{35, "node"};

void callInfo(Reader& r)
{
    int minutes = 0;
    std::string_view colour;
    if (!r.number(CiMinutes, minutes) || !r.text(CiColour, colour))
        return;
    const std::string c = lowered(colour);
    if (c != "color" && c != "mono")
        return void(r.fail(CiColour, quoted(colour) + " is not COLOR or MONO"));
    r.result.file.minutesLeft = minutes;
    r.result.file.ansi = c == "color";
    r.result.file.callerName = std::string(r.optional(CiName));
    r.result.file.node = nodeNumber(r.optional(CiNode));
    // the speed as a code: 1 300, 2 1200, 0 2400, 3 9600, 4 19200, 5 local
    static constexpr int Speeds[] = {2400, 300, 1200, 9600, 19200, 0};
    const std::string_view code = r.optional(CiBaud);
    // Exactly one digit from 0 to 5 keeps the index inside the six speeds: "3" gives 9600.
    // Anything else leaves baud at 0, and the reading still succeeds.
    if (code.size() == 1 && code[0] >= '0' && code[0] <= '5')
        r.result.file.baud = Speeds[code[0] - '0'];
    r.result.ok = true;
}

}  // namespace

// Only the part after the last slash counts, so "/bbs/node1/Door.Sys" is DoorSys.
DropFileKind dropFileKindOf(std::string_view path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::string name = lowered(slash == std::string_view::npos ? path : path.substr(slash + 1));
    if (name == "door.sys")
        return DropFileKind::DoorSys;
    // Eleven is the length of "dorinfo" and ".def" together, so the two cannot overlap and size()
    // - 4 cannot wrap. "dorinfo.def" passes here though it names no node; findDropFile leaves it
    // out by asking dorInfoNodeOf.
    if (name.size() >= 11 && name.compare(0, 7, "dorinfo") == 0 && name.compare(name.size() - 4, 4, ".def") == 0)
        return DropFileKind::DorInfo;
    if (name == "chain.txt")
        return DropFileKind::ChainTxt;
    if (name == "doorfile.sr")
        return DropFileKind::DoorFileSr;
    if (name == "callinfo.bbs")
        return DropFileKind::CallInfo;
    return DropFileKind::Door32;
}

int dorInfoNodeOf(std::string_view path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::string name = lowered(slash == std::string_view::npos ? path : path.substr(slash + 1));
    constexpr std::size_t Prefix = 7, Suffix = 4;  // "dorinfo", ".def"
    // At least one character must stand between prefix and suffix. "DORINFO3.DEF" gives 3,
    // "DORINFOC.DEF" gives 10 + 2 = 12, and "DORINFOAB.DEF" gives -1.
    if (name.size() <= Prefix + Suffix || name.compare(0, Prefix, "dorinfo") != 0 ||
        name.compare(name.size() - Suffix, Suffix, ".def") != 0)
        return -1;
    const std::string_view n = std::string_view(name).substr(Prefix, name.size() - Prefix - Suffix);
    if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z')
        return 10 + (n[0] - 'a');
    return nodeNumber(n);
}

DropFileReading parseDropFile(DropFileKind kind, std::string_view text)
{
    // Indexed by the enum's value, so the order must follow DropFileKind; a new kind needs its
    // name here, a case below and a place in findDropFile's Order.
    static constexpr const char* Names[] = {"DOOR32.SYS", "DOOR.SYS",    "DORINFO1.DEF",
                                            "CHAIN.TXT",  "DOORFILE.SR", "CALLINFO.BBS"};
    Reader r{Names[static_cast<int>(kind)], linesOf(text), {}};
    switch (kind) {
    case DropFileKind::Door32: door32(r); break;
    case DropFileKind::DoorSys: doorSys(r); break;
    case DropFileKind::DorInfo: dorInfo(r); break;
    case DropFileKind::ChainTxt: chainTxt(r); break;
    case DropFileKind::DoorFileSr: doorFileSr(r); break;
    case DropFileKind::CallInfo: callInfo(r); break;
    }
    return r.result;
}

namespace {

// Why a socket is not a caller's connection (a listening socket, one not
// connected, or one of datagrams), or null when it is one.
const char* notACaller(int fd)
{
    int type = 0, listening = 0;
    socklen_t len = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) != 0 || type != SOCK_STREAM)
        return " is not a stream socket";
    // len is both input and output of these calls, so it is set again before each.
    len = sizeof listening;
    if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) == 0 && listening)
        return " is a listening socket";
    sockaddr_storage peer{};
    len = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) != 0)
        return " is not a connected socket";
    return nullptr;
}

}  // namespace

DropFileReading readDropFile(const std::string& path)
{
    DropFileReading failed;
    // O_NONBLOCK: a FIFO in its place cannot hold the door in open().
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        failed.error = "cannot read the drop file " + path + ": " + std::strerror(errno);
        return failed;
    }
    struct stat file {};
    // Checked on the open descriptor, not by path, so the file tested is the one read even if the
    // name is replaced meanwhile.
    if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) {
        ::close(fd);
        failed.error = "cannot read the drop file " + path + ": it is not a regular file";
        return failed;
    }
    std::string text;
    char buf[4096];
    ssize_t n = 0;
    // The size is tested before each read, so the text can pass the limit by one buffer at most,
    // which is how a file that is too large shows. End of file gives 0 and ends the loop; a read
    // interrupted by a signal is tried again.
    while (text.size() <= MaxFileBytes && ((n = ::read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)))
        if (n > 0)
            text.append(buf, static_cast<std::size_t>(n));
    // Saved before close(), which may change errno.
    const int readErrno = errno;
    ::close(fd);
    if (n < 0) {
        failed.error = "cannot read the drop file " + path + ": " + std::strerror(readErrno);
        return failed;
    }
    if (text.size() > MaxFileBytes) {
        failed.error = "the drop file " + path + " is too large to be one";
        return failed;
    }
    const DropFileKind kind = dropFileKindOf(path);
    DropFileReading r = parseDropFile(kind, text);
    if (r.ok && kind == DropFileKind::DorInfo)
        r.file.node = dorInfoNodeOf(path);
    if (r.ok && r.file.serialLine) {
        // A serial line is a terminal device; anything else open on that
        // number is not the caller.
        struct stat st {};
        const std::string handle = "the drop file's serial line handle " + std::to_string(r.file.handle);
        if (::fstat(r.file.handle, &st) != 0) {
            r.ok = false;
            r.error = handle + " is not open";
        } else if (!S_ISCHR(st.st_mode) || ::isatty(r.file.handle) != 1) {
            r.ok = false;
            r.error = handle + " is not a terminal";
        }
    }
    if (r.ok && r.file.telnetSocket) {
        // Only a socket is a caller's connection: a log file, a pipe or a
        // terminal that happens to be open on that number is not written to.
        struct stat st {};
        const std::string handle = "the drop file's socket handle " + std::to_string(r.file.handle);
        // The tests go from coarse to fine: open, a socket, then a connected stream. On failure ok
        // goes false but file keeps what was parsed, so callers must look at ok first.
        if (::fstat(r.file.handle, &st) != 0) {
            r.ok = false;
            r.error = handle + " is not open";
        } else if (!S_ISSOCK(st.st_mode)) {
            r.ok = false;
            r.error = handle + " is not a socket";
        } else if (const char* why = notACaller(r.file.handle)) {
            r.ok = false;
            r.error = handle + why;
        }
    }
    return r;
}

// Collects the matching names before choosing, since readdir gives entries in no set order and a
// better kind may come last.
std::string findDropFile(const std::string& dir, std::string& error)
{
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
        error = "cannot read the drop directory " + dir + ": " + std::strerror(errno);
        return {};
    }
    // Preference order: the kinds that say most about the connection first.
    static constexpr DropFileKind Order[] = {DropFileKind::Door32,   DropFileKind::DoorSys,  DropFileKind::DorInfo,
                                             DropFileKind::ChainTxt, DropFileKind::CallInfo, DropFileKind::DoorFileSr};
    constexpr int Kinds = 6;
    std::vector<std::string> found[Kinds];
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        const std::string l = lowered(name);
        const DropFileKind kind = dropFileKindOf(name);
        // DOOR32.SYS is the kind of any other name: only its own name counts here.
        if (kind == DropFileKind::Door32 && l != "door32.sys")
            continue;
        if (kind == DropFileKind::DorInfo && dorInfoNodeOf(name) < 0)
            continue;
        for (int i = 0; i < Kinds; ++i)
            if (Order[i] == kind)
                found[i].push_back(name);
    }
    ::closedir(d);
    // Avoids a doubled slash: "/bbs/" and "/bbs" both give "/bbs/DOOR.SYS".
    const std::string slash = !dir.empty() && dir.back() == '/' ? "" : "/";
    // The first kind with a name decides, so two DORINFO files are an error only where no
    // DOOR32.SYS or DOOR.SYS was found. Names that differ only in case, "door.sys" and "DOOR.SYS",
    // also count as two.
    for (std::vector<std::string>& names : found) {
        if (names.empty())
            continue;
        if (names.size() > 1) {
            std::sort(names.begin(), names.end());
            error = "the drop directory " + dir + " holds both " + quoted(names[0]) + " and " + quoted(names[1]) +
                    ": name one with --door";
            return {};
        }
        return dir + slash + names[0];
    }
    error = "the drop directory " + dir +
            " holds no drop file (DOOR32.SYS, DOOR.SYS, DORINFOn.DEF, CHAIN.TXT, CALLINFO.BBS or DOORFILE.SR)";
    return {};
}
