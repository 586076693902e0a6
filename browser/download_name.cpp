#include "browser/download_name.h"

#include <cstdint>
#include <cstring>

#include "dos/cp437.h"

namespace {

// Refused anywhere in a name: the path separators and the characters
// Windows file names may not hold.
constexpr char RefusedAnywhere[] = "/\\:*?\"<>|";

// Refused as the first character: the tilde (short names on FAT).
constexpr char RefusedFirst[] = "~";

// CP437 bytes that a browser trims from either end of a name: the dot, the
// blank and the no-break blank.
constexpr std::uint8_t TrimmedAtEnds[] = {'.', ' ', 0xFF};

// The DOS device names, refused as the whole name or before its first dot:
// no file of such a name can be kept on Windows.
constexpr const char* DeviceNames[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4",
                                       "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3",
                                       "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};

bool refusedAnywhere(std::uint8_t b)
{
    return b < 0x20 || b == 0x7F || (b < 0x80 && std::strchr(RefusedAnywhere, b) != nullptr);
}

bool trimmedAtEnds(std::uint8_t b)
{
    for (std::uint8_t t : TrimmedAtEnds)
        if (b == t)
            return true;
    return false;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool isDeviceName(const char* name)
{
    const char* dot = std::strchr(name, '.');
    const std::size_t stem = dot ? static_cast<std::size_t>(dot - name) : std::strlen(name);
    for (const char* device : DeviceNames) {
        if (std::strlen(device) != stem)
            continue;
        std::size_t i = 0;
        while (i < stem && upper(name[i]) == device[i])
            ++i;
        if (i == stem)
            return true;
    }
    return false;
}

}  // namespace

bool browserKeepsName(const char* name)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(name);
    const std::size_t n = std::strlen(name);
    if (n == 0 || trimmedAtEnds(bytes[0]) || trimmedAtEnds(bytes[n - 1]) || std::strchr(RefusedFirst, bytes[0]))
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (refusedAnywhere(bytes[i]))
            return false;
    return !isDeviceName(name);
}

std::string downloadName(const char* name)
{
    std::string out;
    for (const auto* p = reinterpret_cast<const std::uint8_t*>(name); *p; ++p) {
        const char32_t u = Cp437ToUnicode[*p];
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}
