// The reader on a pseudo-terminal of the test's own, without tmux: what it
// draws is read from the master side until it sits in its key wait.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"

// Reads what the program on the master fd's terminal draws until it sits in
// its key wait with nothing more to draw (the master must be read
// meanwhile, or the program would block writing). Where the kernel does not
// tell about the key wait, until it has drawn and been quiet a while. What
// was drawn in *drawn.
::testing::AssertionResult drainUntilKeyWait(int masterFd, int pid, std::string* drawn = nullptr);

// A child on a pseudo-terminal of its own: the terminal's master side here.
struct PtyChild {
    pid_t pid = -1;  // -1 when the terminal could not be made
    int master = -1;
};
// The built reader with these arguments on a new pseudo-terminal of rows x
// cols: its controlling terminal and its standard descriptors, but for
// those setup hands on.
PtyChild startReaderOnPty(const std::vector<std::string>& args, const ChildSetup& setup, int rows = 25, int cols = 80);
