// A key source for in-process tests: presses given up front, each either
// arriving when the reader waits for it, or typed ahead (already pending
// while the reader was still writing).
#pragma once
#include <deque>
#include <string>

#include "dos/key_source.h"

class ScriptedKeys : public KeySource {
public:
    // One plain key press.
    ScriptedKeys& key(int code, bool typedAhead = false);
    // Each byte of text as one press.
    ScriptedKeys& keys(const std::string& text, bool typedAhead = false);
    // An extended key: 0, then its scan code.
    ScriptedKeys& extended(int scan, bool typedAhead = false);

    int next() override;
    bool pending() override;
    std::size_t left() const { return codes_.size(); }

private:
    struct Code {
        int value;
        bool pending;  // waiting already when the reader looks
    };
    std::deque<Code> codes_;
};
