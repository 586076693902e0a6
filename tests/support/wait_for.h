// Waiting for a state, never for a time: a check is polled until it holds,
// up to a generous ceiling, and a wait that fails says what it waited for
// and what it saw last.
#pragma once
#include <functional>
#include <string>

#include <gtest/gtest.h>

// The ceiling of every wait in the terminal tests. A loaded machine with two
// cores takes well under a second for any of them; the ceiling only ends a
// wait that will never be met.
constexpr int WaitCeilingMs = 30000;

// Polls check until it returns "" (the state is reached), at first every few
// milliseconds, then less often. Fails after ceilingMs with
// "waited N ms for <what>; last seen: <check's last answer>".
::testing::AssertionResult waitFor(const std::string& what, const std::function<std::string()>& check,
                                   int ceilingMs = WaitCeilingMs);
