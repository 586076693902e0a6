// The platform's say in saved files (the page offers each as a download):
// a name it refuses is told as cannot open and creates nothing; a file it
// hears of is whole under its final name by then; a save that failed is not
// announced.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "content/issue.h"
#include "dos/console.h"
#include "reader/article_saving.h"
#include "reader/pager.h"
#include "support/issue_views.h"
#include "support/run_reader.h"
#include "support/snapshot_keys.h"

namespace {

// Refuses every name with a Z in it; keeps what each completed file held
// at the moment it was announced.
struct RecordingFiles : ConsoleSide {
    bool takesName(const char* name) const override
    {
        asked.push_back(name);
        return std::string(name).find('Z') == std::string::npos;
    }
    void completed(const char* name) override
    {
        done.push_back(name);
        held.push_back(fileExists(name) ? readFile(name) : "(missing)");
    }
    mutable std::vector<std::string> asked;
    std::vector<std::string> done, held;
};

class PlatformFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetConsole({.keys = &keys, .side = &files});
        original = ::open(".", O_RDONLY);
        ASSERT_EQ(::chdir(dir.path.c_str()), 0);
    }
    void TearDown() override
    {
        console().setup.side = nullptr;
        EXPECT_EQ(::fchdir(original), 0);
        ::close(original);
    }
    SnapshotKeys keys;
    RecordingFiles files;
    TempDir dir;
    int original = -1;
    const Article& lists = *longestArticle(2).item->article;  // F2 is pressed on its second page
};

TEST_F(PlatformFiles, HearsOfTheFileOnceItIsWholeUnderItsName)
{
    // F2 on page 1, a name, then Esc at page 0
    keys.key('d').extended(0x3C).keys("lists.txt\r").key(27);
    pageArticle(lists);
    EXPECT_EQ(files.asked, std::vector<std::string>{"lists.txt"});
    ASSERT_EQ(files.done, std::vector<std::string>{"lists.txt"});
    EXPECT_EQ(files.held[0], savedArticle(lists));
    EXPECT_EQ(keys.left(), 0u);
}

TEST_F(PlatformFiles, RefusedNameIsToldAsCannotOpenAndCreatesNothing)
{
    keys.keys("noZ.txt\r").key('k');
    EXPECT_EQ(askSaveFile(), 1);
    EXPECT_FALSE(saveStream.isOpen());
    const Screen& s = keys.seen.back();
    EXPECT_EQ(row(s, 12).substr(12, 27), "  Sorry, Brisquell Magazine");
    EXPECT_EQ(row(s, 13).substr(12, 21), "  cannot open noZ.txt");
    EXPECT_FALSE(fileExists("noZ.txt"));
    EXPECT_TRUE(files.done.empty());
}

TEST_F(PlatformFiles, FailedSaveIsNotAnnounced)
{
    keys.key('d').extended(0x3C).keys("/dev/full\r").key('k').key(27);
    pageArticle(lists);
    EXPECT_EQ(files.asked, std::vector<std::string>{"/dev/full"});
    EXPECT_TRUE(files.done.empty());
    EXPECT_EQ(keys.left(), 0u);
}

}  // namespace
