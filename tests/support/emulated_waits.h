// Key presses as a terminal sends them together with the DOS codes they
// stand for, and the one recorder of what the emulated screen holds each
// time the reader waits for a fresh key: what a terminal must show then.
#pragma once
#include <string>
#include <vector>

#include "dos/screen.h"

// One key press: what tmux is told to send, and the codes the reader gets.
struct Press {
    std::vector<std::string> sendKeys;  // arguments of tmux send-keys
    std::vector<int> codes;             // DOS key codes: one, or 0 and a scan code
    std::string label;                  // for messages
};

Press letter(char c);                      // a printable key, sent literally
Press named(const std::string& tmuxName);  // F1, F2, F3, F10, PPage, NPage, Home, End, Up, Down, Left, Right,
                                           // Escape, Enter, BSpace, Space
// Raw bytes as a terminal sends them (hex pairs), standing for these codes.
Press bytes(const std::vector<std::string>& hex, std::vector<int> codes, const std::string& label);
// A key that never reaches the reader as a code (C-c, C-\, C-z: signals).
Press signalKey(const std::string& tmuxName);
std::vector<Press> typed(const std::string& text);  // one letter press per character
std::vector<Press> operator+(std::vector<Press> a, const std::vector<Press>& b);

// The emulated screen each time the reader, started with args and given
// these presses, waits for a fresh key press: entry i is the screen while it
// waits for press i, the last one while it waits after the last press (when
// it did not end before). The reader runs in a child process, in a
// temporary directory of its own.
std::vector<Screen> emulatedWaits(const std::vector<std::string>& args, const std::vector<Press>& presses);
