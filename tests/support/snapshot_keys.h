// Scripted keys that also keep a copy of the emulated screen each time the
// reader waits for a key: what the user saw at that moment.
#pragma once
#include <vector>

#include "dos/console.h"
#include "support/scripted_keys.h"

class SnapshotKeys : public ScriptedKeys {
public:
    int next() override
    {
        seen.push_back(consoleScreen());
        return ScriptedKeys::next();
    }
    std::vector<Screen> seen;
};
