// The reader on a pseudo-terminal of the test's own, without tmux: what it
// draws is read from the master side until it sits in its key wait.
#pragma once
#include <string>

#include <gtest/gtest.h>

// Reads what the program on the master fd's terminal draws until it sits in
// its key wait with nothing more to draw (the master must be read
// meanwhile, or the program would block writing). Where the kernel does not
// tell about the key wait, until it has drawn and been quiet a while. What
// was drawn in *drawn.
::testing::AssertionResult drainUntilKeyWait(int masterFd, int pid, std::string* drawn = nullptr);
