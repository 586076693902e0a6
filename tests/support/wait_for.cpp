/*
 * Calls the check in a loop with growing pauses until it answers with an empty string or the
 * ceiling is reached.
 */
#include "support/wait_for.h"

#include <algorithm>
#include <chrono>
#include <thread>

::testing::AssertionResult waitFor(const std::string& what, const std::function<std::string()>& check, int ceilingMs)
{
    using Clock = std::chrono::steady_clock;
    const auto begin = Clock::now();
    int pauseMs = 2;
    for (;;) {
        const std::string seen = check();
        if (seen.empty())
            return ::testing::AssertionSuccess();
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin).count();
        // Tested after the check, so even a ceiling of 0 gets one look at the state.
        if (waited >= ceilingMs)
            return ::testing::AssertionFailure() << "waited " << waited << " ms for " << what << "; last seen:\n"
                                                 << seen;
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        // The pauses run 2, 4, 8, 16, 32 and then 50 ms.
        pauseMs = std::min(pauseMs * 2, 50);
    }
}
