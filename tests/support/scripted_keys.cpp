/*
 * Queues key codes given in advance and hands them out in order; pending() looks only at the front
 * code, so a press not typed ahead shows as no key waiting until next() takes it.
 */
#include "support/scripted_keys.h"

ScriptedKeys& ScriptedKeys::key(int code, bool typedAhead)
{
    codes_.push_back({code, typedAhead});
    return *this;
}

ScriptedKeys& ScriptedKeys::keys(const std::string& text, bool typedAhead)
{
    // unsigned char keeps high bytes positive: 0xFF becomes 255, not -1.
    for (unsigned char c : text)
        key(c, typedAhead);
    return *this;
}

ScriptedKeys& ScriptedKeys::extended(int scan, bool typedAhead)
{
    codes_.push_back({0, typedAhead});
    codes_.push_back({scan, true});  // the second code is always waiting behind the first
    return *this;
}

int ScriptedKeys::next()
{
    if (codes_.empty())
        return KeyEndOfInput;
    const int c = codes_.front().value;
    codes_.pop_front();
    return c;
}

bool ScriptedKeys::pending() { return !codes_.empty() && codes_.front().pending; }
