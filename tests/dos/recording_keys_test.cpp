// Key recordings: each byte a press, a 0 byte and the byte after it one press.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "content/issue.h"
#include "dos/recording_keys.h"
#include "support/run_reader.h"

namespace {

struct Recording {
    explicit Recording(const std::string& bytes)
    {
        EXPECT_EQ(::pipe(fds), 0);
        EXPECT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fds[1]);
    }
    ~Recording() { ::close(fds[0]); }
    int fds[2];
};

TEST(RecordingKeys, PlainPressesAreNeverPending)
{
    Recording rec("ab");
    RecordingKeys keys(rec.fds[0]);
    EXPECT_FALSE(keys.pending());
    EXPECT_EQ(keys.next(), 'a');
    EXPECT_FALSE(keys.pending());
    EXPECT_EQ(keys.next(), 'b');
    EXPECT_EQ(keys.next(), KeyEndOfInput);
    EXPECT_EQ(keys.next(), KeyEndOfInput);
}

TEST(RecordingKeys, SecondCodeOfAnExtendedPressIsPending)
{
    Recording rec(std::string("\0\x51x\0\0\0\x3b", 7));
    RecordingKeys keys(rec.fds[0]);
    EXPECT_EQ(keys.next(), 0);
    EXPECT_TRUE(keys.pending());
    EXPECT_EQ(keys.next(), 0x51);
    EXPECT_FALSE(keys.pending());
    EXPECT_EQ(keys.next(), 'x');
    // a 0 as the second code belongs to the press before it
    EXPECT_EQ(keys.next(), 0);
    EXPECT_TRUE(keys.pending());
    EXPECT_EQ(keys.next(), 0);
    EXPECT_FALSE(keys.pending());
    EXPECT_EQ(keys.next(), 0);
    EXPECT_TRUE(keys.pending());
    EXPECT_EQ(keys.next(), 0x3B);
    EXPECT_EQ(keys.next(), KeyEndOfInput);
}

TEST(RecordingKeys, ZeroAtTheEndIsFollowedByTheEnd)
{
    Recording rec(std::string("\0", 1));
    RecordingKeys keys(rec.fds[0]);
    EXPECT_EQ(keys.next(), 0);
    EXPECT_EQ(keys.next(), KeyEndOfInput);
    EXPECT_FALSE(keys.pending());
}

TEST(RecordingKeys, LongRecordingsCrossReadBuffers)
{
    std::string bytes(10000, 'k');
    bytes[4095] = '\0';  // an extended press split across two reads
    bytes[4096] = 0x49;
    Recording rec(bytes);
    RecordingKeys keys(rec.fds[0]);
    int count = 0;
    for (int c; (c = keys.next()) != KeyEndOfInput; ++count)
        if (count == 4095) {
            EXPECT_EQ(c, 0);
            EXPECT_TRUE(keys.pending());
        }
    EXPECT_EQ(count, 10000);
}

// A pipe left non-blocking with no key in it yet says "try again", which is
// no end of the recording: each key is written only once the reader waits.
TEST(RecordingKeys, ANonBlockingPipeGivesTheSameRunAsABlockingOne)
{
    // past the intro, into the first section and out with Esc, then quit
    const std::string keys = std::string("xy") + theIssue().sections[0].key + "\x1bqabc";
    const RunResult blocking = runReaderOnPipe({}, keys, PipeKeys::AllAtOnce);
    ASSERT_EQ(blocking.status, 0);
    const RunResult nonBlocking = runReaderOnPipe({}, keys, PipeKeys::NonBlockingOneAtATime);
    EXPECT_EQ(nonBlocking.status, 0);
    EXPECT_EQ(nonBlocking.out.size(), blocking.out.size());
    EXPECT_TRUE(nonBlocking.out == blocking.out) << "the runs' output differs";
}

}  // namespace
