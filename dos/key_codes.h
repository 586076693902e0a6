// The key codes of a DOS keyboard: plain keys are their character code; an
// extended key is ExtendedKey (0) followed by its scan code.
#pragma once
#include <cstdint>

namespace key {
constexpr std::uint8_t ExtendedKey = 0, Backspace = 8, Enter = 13, Esc = 27;
}  // namespace key

namespace scan {
constexpr std::uint8_t F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F4 = 0x3E, F5 = 0x3F, F6 = 0x40, F7 = 0x41, F8 = 0x42,
                       F9 = 0x43, F10 = 0x44, F11 = 0x85, F12 = 0x86;
constexpr std::uint8_t Home = 0x47, Up = 0x48, PgUp = 0x49, Left = 0x4B, Right = 0x4D, End = 0x4F, Down = 0x50,
                       PgDn = 0x51, Insert = 0x52, Delete = 0x53, ShiftTab = 0x0F, CtrlAt = 0x03;
}  // namespace scan
