// Where key codes come from: a recording on a pipe or file, the real
// terminal, or a script in the tests. Codes are 0-255; an extended key is
// 0 followed by its scan code.
#pragma once

constexpr int KeyEndOfInput = -1;
// Not keys but what a door's limits say, from next() in place of a code:
// the caller is to be warned of the inactivity limit or of the end of the
// time left, or the time is over.
constexpr int KeyIdleWarning = -2, KeyTimeWarning = -3, KeyTimeUp = -4;

class KeySource {
public:
    virtual ~KeySource() = default;
    // Waits for the next code; KeyEndOfInput when no key will ever come,
    // or one of the limit values.
    virtual int next() = 0;
    // True when a code is waiting; consumes nothing.
    virtual bool pending() = 0;
};
