// libFuzzer target for the drop-file parser, which takes whatever a board
// (or anyone who can write the file) puts there. The first byte chooses the
// kind of file (0 DOOR32.SYS, 1 DOOR.SYS, 2 DORINFO1.DEF, 3 CHAIN.TXT,
// 4 DOORFILE.SR, 5 CALLINFO.BBS); the rest is its text.
//
// Whatever the bytes, the parser gives a reading or a reason, never both;
// a reading holds what a door can use (a name within one line); the reason stays short however long
// the file; and the file reads the same with its lines ended by LF or by
// CR LF.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "door/drop_file.h"

namespace {

// A reason names the file, the line and the value in question, cut short:
// far less than this, whatever the file holds.
constexpr std::size_t MaxErrorBytes = 512;

bool sameReading(const DropFileReading& a, const DropFileReading& b)
{
    return a.ok == b.ok && a.error == b.error && a.file.telnetSocket == b.file.telnetSocket &&
           a.file.serialLine == b.file.serialLine && a.file.handle == b.file.handle &&
           a.file.minutesLeft == b.file.minutesLeft && a.file.ansi == b.file.ansi &&
           a.file.callerName == b.file.callerName && a.file.node == b.file.node && a.file.baud == b.file.baud;
}

void check(DropFileKind kind, std::string_view text)
{
    const DropFileReading r = parseDropFile(kind, text);
    if (r.ok != r.error.empty() || r.error.size() > MaxErrorBytes)
        __builtin_trap();
    const bool onHandle = r.file.telnetSocket || r.file.serialLine;
    // -1 minutes: no limit, which only DOORFILE.SR can say
    if (r.ok && (r.file.minutesLeft < (kind == DropFileKind::DoorFileSr ? -1 : 0) || r.file.baud < 0 ||
                 onHandle != (r.file.handle >= 0) || (r.file.telnetSocket && r.file.serialLine) ||
                 (onHandle && kind != DropFileKind::Door32) || r.file.node < -1 ||
                 r.file.callerName.find('\n') != std::string::npos))
        __builtin_trap();

    std::string crlf;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            crlf += '\r';
        crlf += text[i];
    }
    if (!sameReading(parseDropFile(kind, crlf), r))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static constexpr DropFileKind Kinds[] = {DropFileKind::Door32,   DropFileKind::DoorSys,    DropFileKind::DorInfo,
                                             DropFileKind::ChainTxt, DropFileKind::DoorFileSr, DropFileKind::CallInfo};
    check(Kinds[data[0] % 6], std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    return 0;
}
