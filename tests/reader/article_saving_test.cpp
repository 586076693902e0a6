// Saving an article: the page text rules, the dialog, the file, and every
// failure told as such.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <set>
#include <string>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "content/issue.h"
#include "dos/console.h"
#include "reader/article_saving.h"
#include "reader/pager.h"
#include "support/issue_views.h"
#include "support/run_reader.h"
#include "support/snapshot_keys.h"

namespace {

const std::string F2 = ext(0x3C);
TEST(WritePageText, Table)
{
    const std::string l85(85, 'x'), l80(80, 'y');
    struct Case {
        const char* name;
        std::string page, file;
    };
    const Case cases[] = {
        {"EmptyPage", "", ""},
        {"EightyFiveLetters", l85, std::string(80, 'x') + "\r" + std::string(5, 'x')},
        {"LetterLineFeedEightyFive", "a\n" + l85, "a\r\r\n" + std::string(79, 'x') + "\r" + std::string(6, 'x')},
        {"EightyLettersThenLineFeed", l80 + "\n", l80 + "\r\r\n"},
        {"EscapeAtColumnEighty", l80 + "\x1b[1;31mz", l80 + "\rz"},
        {"EscapeCutOffByTheEnd", "ab\x1b[12;3", "ab"},
        {"LettersEndTheSequenceNotHighBytes", "\x1b[\xC9\xCDHq", "q"},
        {"ClearAndCursorMovesDropped", "\x1b[2Jone\x1b[s\n\x1b[u\x1b[5Ctwo", "one\r\r\ntwo"},
        {"ControlBytesAndGlyphsCount", std::string(79, '\xDB') + "\x04\x03", std::string(79, '\xDB') + "\x04\r\x03"},
        {"CarriageReturnIsKept", "a\rb", "a\rb"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.file("page.txt");
        ASSERT_TRUE(saveStream.open(path.c_str()));
        writePageText(c.page.c_str());
        // the next page starts with a fresh column count
        writePageText("");
        ASSERT_TRUE(saveStream.close());
        EXPECT_EQ(readFile(path), c.file) << c.name;
    }
}

TEST(WritePageText, EachPageCountsItsOwnColumns)
{
    TempDir dir;
    const std::string path = dir.file("two.txt");
    ASSERT_TRUE(saveStream.open(path.c_str()));
    writePageText(std::string(60, 'a').c_str());
    writePageText(std::string(60, 'b').c_str());
    writePageText("x\x1b[");  // cut off: only this page loses its rest
    writePageText("y");
    ASSERT_TRUE(saveStream.close());
    EXPECT_EQ(readFile(path), std::string(60, 'a') + std::string(60, 'b') + "xy");
}

class Dialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetConsole({.keys = &keys});
        original = ::open(".", O_RDONLY);
        ASSERT_EQ(::chdir(dir.path.c_str()), 0);
    }
    void TearDown() override
    {
        if (saveStream.isOpen())
            saveStream.close();
        EXPECT_EQ(::fchdir(original), 0);
        ::close(original);
    }
    std::string at(const Screen& s, int row1, int col1, int n) { return row(s, row1).substr(col1 - 1, n); }
    SnapshotKeys keys;
    TempDir dir;
    int original = -1;
};

TEST_F(Dialog, DrawsTheFrameThePromptAndTheName)
{
    keys.keys("ab\r");
    ASSERT_EQ(askSaveFile(), 0);
    const Screen& first = keys.seen.front();
    EXPECT_EQ(at(first, 8, 13, 29), "       Save this article as :");
    EXPECT_EQ(at(first, 9, 13, 23), "       ( ESC to abort )");
    EXPECT_EQ(first.row + 1, 11);
    EXPECT_EQ(first.col + 1, 20);
    EXPECT_EQ(first.cells[4][11].attr & 0xF0, 0x40);   // red frame, top left
    EXPECT_EQ(first.cells[14][54].attr & 0xF0, 0x40);  // red frame, bottom right
    EXPECT_EQ(first.cells[5][12].attr, 0x70);          // black on light grey inside
    EXPECT_EQ(first.cells[13][53].attr, 0x70);
    EXPECT_EQ(first.cells[4][10].attr, NormalAttr);  // nothing outside the frame
    const Screen& now = consoleScreen();
    EXPECT_EQ(at(now, 11, 20, 2), "ab");
    EXPECT_EQ(at(now, 13, 13, 33), "    >>>>>Saving this article<<<<<");
    EXPECT_EQ(now.cells[12][17].attr, 0xF4);  // blinking red on light grey
    EXPECT_EQ(now.window, FullScreen);
    EXPECT_TRUE(saveStream.isOpen());
    ASSERT_TRUE(saveStream.close());
    EXPECT_EQ(readFile(dir.file("ab")), SavedHeader);
}

TEST_F(Dialog, EscapeFirstCreatesNothing)
{
    keys.key(27);
    EXPECT_EQ(askSaveFile(), 1);
    EXPECT_FALSE(saveStream.isOpen());
    EXPECT_FALSE(fileExists(dir.file("\x1b")));
    keys.keys("abc\x1b");
    EXPECT_EQ(askSaveFile(), 1);
    EXPECT_FALSE(fileExists(dir.file("abc")));
}

TEST_F(Dialog, NameEntryRules)
{
    struct Case {
        const char* name;
        std::string keys, file;
    };
    const Case cases[] = {
        {"BackspaceTakesBackOne", "ab\bc\r", "ac"},          {"BackspaceOnEmptyChangesNothing", "\b\bok\r", "ok"},
        {"F1AddsSemicolon", "x" + ext(0x3B) + "y\r", "x;y"}, {"EnterOnEmptyIsIgnored", "\r\rname\r", "name"},
        {"KeysTypedBeforeTheDialogCount", "pre\r", "pre"},
    };
    for (const Case& c : cases) {
        keys.keys(c.keys);
        ASSERT_EQ(askSaveFile(), 0) << c.name;
        ASSERT_TRUE(saveStream.close());
        EXPECT_TRUE(fileExists(dir.file(c.file))) << c.name;
        ::unlink(dir.file(c.file).c_str());
    }
}

TEST_F(Dialog, EnterOnEmptyNameLeavesTheEntryAsItWas)
{
    keys.keys("\rq\r");
    ASSERT_EQ(askSaveFile(), 0);
    const Screen& afterEnter = keys.seen[1];
    EXPECT_EQ(afterEnter.row + 1, 11);
    EXPECT_EQ(afterEnter.col + 1, 20);
    EXPECT_EQ(at(afterEnter, 11, 13, 42), std::string(42, ' '));
}

TEST_F(Dialog, NameStopsAtFiftyNineCharacters)
{
    const std::string typed(70, 'n');
    keys.keys(typed + "\b" + "e\r");
    ASSERT_EQ(askSaveFile(), 0);
    ASSERT_TRUE(saveStream.close());
    // 59 kept, the rest ignored, backspace took one back, e appended
    EXPECT_TRUE(fileExists(dir.file(std::string(58, 'n') + "e")));
    // the name wraps once: 35 characters on the first row, the rest on the next
    const Screen& s = consoleScreen();
    EXPECT_EQ(at(s, 11, 20, 35), std::string(35, 'n'));
    EXPECT_EQ(at(s, 12, 13, 24), std::string(23, 'n') + "e");
    EXPECT_EQ(at(s, 12, 37, 18), std::string(18, ' '));
}

TEST_F(Dialog, IgnoredKeysAreTakenBackEvenInTheLastCell)
{
    // Line feeds in the name take the cursor down to the window's last row;
    // letters then reach its bottom-right cell, where an echo scrolls the window.
    std::string typed = "\n\n\n" + std::string(34, 'a') + std::string(22, '\n');  // 59 characters
    keys.keys(typed + "xyz").key('\r');
    ASSERT_EQ(askSaveFile(), 0);
    const Screen& full = keys.seen[typed.size()];       // waiting for x: the name is full
    const Screen& after = keys.seen[typed.size() + 3];  // waiting for Enter: x, y, z taken back
    for (int y = 5; y < 14; ++y)
        for (int x = 12; x < 54; ++x)
            ASSERT_EQ(after.cells[y][x], full.cells[y][x]) << "row " << y + 1 << " column " << x + 1;
    EXPECT_EQ(after.row, full.row);
    EXPECT_EQ(after.col, full.col);
    ASSERT_TRUE(saveStream.close());
}

TEST_F(Dialog, BackspaceBlanksACharacterEchoedInTheLastColumn)
{
    // 7 columns of indent and 35 letters fill the name row; the 35th stands in column 42
    keys.keys(std::string(34, 'a') + "Z\bq\r");
    ASSERT_EQ(askSaveFile(), 0);
    ASSERT_TRUE(saveStream.close());
    const Screen& afterBackspace = keys.seen[36];
    EXPECT_EQ(at(afterBackspace, 11, 54, 1), " ");
    EXPECT_EQ(afterBackspace.row + 1, 11);
    EXPECT_EQ(afterBackspace.col + 1, 54);
    EXPECT_EQ(at(consoleScreen(), 11, 54, 1), "q");
    EXPECT_TRUE(fileExists(dir.file(std::string(34, 'a') + "q")));
}

TEST_F(Dialog, NameThatCannotBeOpenedIsTold)
{
    keys.keys("missing/x.txt\r").key('k');
    EXPECT_EQ(askSaveFile(), 1);
    EXPECT_FALSE(saveStream.isOpen());
    const Screen& s = keys.seen.back();
    EXPECT_EQ(at(s, 12, 13, 27), "  Sorry, Brisquell Magazine");
    EXPECT_EQ(at(s, 13, 13, 27), "  cannot open missing/x.txt");
    EXPECT_EQ(s.cells[11][14].attr, 0x70);
    EXPECT_EQ(keys.left(), 0u);
}

// Runs as an ordinary user for its lifetime, so that permissions hold even
// when the tests run as root; the real user stays, so it can be undone.
struct OrdinaryUser {
    OrdinaryUser()
    {
        if (::geteuid() == 0)
            ok = ::setegid(65534) == 0 && ::seteuid(65534) == 0;
    }
    ~OrdinaryUser()
    {
        if (::getuid() == 0) {
            EXPECT_EQ(::seteuid(0), 0);
            EXPECT_EQ(::setegid(0), 0);
        }
    }
    bool ok = true;
};

TEST_F(Dialog, NamesThatPermissionsForbidAreToldAndNothingIsTouched)
{
    {
        OrdinaryUser probe;
        if (!probe.ok)
            GTEST_SKIP() << "running as root without the right to act as another user";
    }
    ASSERT_EQ(::chmod(dir.path.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir.file("ro").c_str(), 0555), 0);
    {
        std::ofstream f(dir.file("kept.txt"), std::ios::binary);
        f << "an earlier save";
    }
    ASSERT_EQ(::chmod(dir.file("kept.txt").c_str(), 0444), 0);
    for (const std::string name : {"ro/x.txt", "kept.txt"}) {
        SCOPED_TRACE(name);
        keys.keys(name + "\r").key('k');
        {
            OrdinaryUser user;
            EXPECT_EQ(askSaveFile(), 1);
        }
        EXPECT_FALSE(saveStream.isOpen());
        const Screen& s = keys.seen.back();
        EXPECT_EQ(at(s, 13, 13, 14 + static_cast<int>(name.size())), "  cannot open " + name);
    }
    EXPECT_FALSE(fileExists(dir.file("ro/x.txt")));
    EXPECT_EQ(readFile(dir.file("kept.txt")), "an earlier save");
}

TEST_F(Dialog, CannotSaveMessage)
{
    keys.key('k');
    showCannotSave();
    const Screen& s = keys.seen.back();
    EXPECT_EQ(at(s, 8, 13, 9), "   Sorry.");
    EXPECT_EQ(at(s, 9, 13, 19), "   Announcement and");
    EXPECT_EQ(at(s, 10, 13, 31), "   Tallowick Information cannot");
    EXPECT_EQ(at(s, 11, 13, 22), "   be saved to a file.");
    EXPECT_EQ(at(s, 13, 13, 31), "   Hit any key to continue. . .");
}

// Whole saves, driven through key recordings in a temporary folder.
TEST(Saving, F2FromALaterPageSavesEveryPageAndShowsPageZero)
{
    TempDir dir;
    const Article& a = *longestArticle(3).item->article;
    const RunResult r = runReader({}, "xy" + longestArticle().keys() + "DD" + F2 + "lists.txt\r\x1b\x1bI", dir.path);
    EXPECT_EQ(r.status, 0);
    const std::string file = readFile(dir.file("lists.txt"));
    EXPECT_EQ(file.size(), savedArticle(a).size());
    EXPECT_EQ(file, savedArticle(a));
    const std::string tail = shown(a.pages[2]) + Prompt + shown(a.pages[0]) + Prompt +
                             shown(longestArticle().menu().menuScreen) + mainMenu();
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);

    // saving again under the same name gives the same bytes
    runReader({}, "xy" + longestArticle().keys() + "L" + F2 + "lists.txt\r\x1bI", dir.path);
    EXPECT_EQ(readFile(dir.file("lists.txt")), savedArticle(a));
}

TEST(Saving, EveryArticleOfTheIssueSavesWhole)
{
    TempDir dir;
    forEachArticleItem([&](const Section& s, const MenuItem& item) {
        const std::string name = std::string(1, s.key) + item.key;
        runReader({}, "xy" + name + F2 + name + "\r\x1bI", dir.path);
        EXPECT_EQ(readFile(dir.file(name)), savedArticle(*item.article)) << name;
    });
}

TEST(Saving, EscapeInTheDialogLeavesTheArticleAndCreatesNothing)
{
    TempDir dir;
    const RunResult r = runReader({}, "xy" + firstItem(ArticleItem).keys() + F2 + "abc\x1b" + "I", dir.path);
    EXPECT_FALSE(fileExists(dir.file("abc")));
    const std::string tail = Prompt + shown(firstItem(ArticleItem).menu().menuScreen);
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
}

TEST(Saving, MissingFolderLeavesTheArticle)
{
    TempDir dir;
    const RunResult r = runReader({}, "xy" + firstItem(ArticleItem).keys() + F2 + "nowhere/abc\rkI", dir.path);
    EXPECT_EQ(r.status, 0);
    const std::string tail = Prompt + shown(firstItem(ArticleItem).menu().menuScreen);
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
}

TEST(Saving, FullDiskIsToldAndTheArticleGoesOnAtPageZero)
{
    SnapshotKeys keys;
    const Article& a = *longestArticle(2).item->article;
    // F2 on page 1, the name of a device that takes nothing, a key for the message, then Esc
    keys.key('d').key(0).key(0x3C).keys("/dev/full\r").key('k').key(27);
    const RunResult r = runInChild(keys, [&] { pageArticle(a); });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              dos("\x1b[2J") + shown(a.pages[0]) + Prompt + shown(a.pages[1]) + Prompt + shown(a.pages[0]) + Prompt);
}

TEST_F(Dialog, PagerTellsAFailedWriteAndGoesOnAtPageZero)
{
    const Article& a = *longestArticle(2).item->article;
    keys.key('d').key(0).key(0x3C).keys("/dev/full\r").key('k').key(27);
    pageArticle(a);
    ASSERT_EQ(keys.seen.size(), 15u);
    const Screen& message = keys.seen[13];  // the key that answers the message
    EXPECT_EQ(at(message, 8, 13, 27), "  Sorry, Brisquell Magazine");
    EXPECT_EQ(at(message, 9, 13, 32), "  could not save this article to");
    // then page 0 again, with the prompt under it
    const std::string page0 = a.pages[0];
    const std::string firstLine = page0.substr(4, page0.find('\n') - 4);
    EXPECT_EQ(row(keys.seen[14], 1).substr(0, firstLine.size()), firstLine);
    EXPECT_EQ(row(keys.seen[14], 25).substr(0, 12), "   <D>Pgdown");
}

TEST_F(Dialog, PagerLeavesTheArticleAfterAFailedOpenAndOneKey)
{
    const Article& a = *firstItem(ArticleItem).item->article;
    keys.key(0).key(0x3C).keys("nowhere/x\r").key('k');
    pageArticle(a);  // returns: the article is left
    ASSERT_EQ(keys.seen.size(), 13u);
    EXPECT_EQ(at(keys.seen[12], 13, 13, 23), "  cannot open nowhere/x");
    EXPECT_EQ(keys.left(), 0u);
}

TEST_F(Dialog, ExistingLongerFileIsEmptiedFirst)
{
    {
        std::ofstream f(dir.file("old.txt"), std::ios::binary);
        f << std::string(100000, '#');
    }
    const Article& a = *firstItem(ArticleItem).item->article;
    keys.key(0).key(0x3C).keys("old.txt\r").key(27);
    pageArticle(a);
    EXPECT_EQ(readFile(dir.file("old.txt")), savedArticle(a));
}

TEST_F(Dialog, WriteFailureMessageNamesTheFile)
{
    keys.keys("/dev/full\r").key('k');
    ASSERT_EQ(askSaveFile(), 0);
    writePageText(std::string(5000, 'x').c_str());
    EXPECT_FALSE(closeSaveStream());
    showSaveFailed();
    const Screen& s = keys.seen.back();
    EXPECT_EQ(at(s, 8, 13, 27), "  Sorry, Brisquell Magazine");
    EXPECT_EQ(at(s, 9, 13, 32), "  could not save this article to");
    EXPECT_EQ(at(s, 10, 13, 11), "  /dev/full");
    EXPECT_EQ(s.cells[7][14].attr, 0x70);
    EXPECT_EQ(s.cells[4][11].attr & 0x70, 0x40);  // the frame keeps the blink bit of the saving message
}

TEST(Saving, ArticleSectionShowsTheCannotSaveMessageThenPageZero)
{
    const Section& s = firstArticleSection();
    const Article& a = *s.article;
    ASSERT_GE(a.pageCount, 2);
    const RunResult r = runReader({}, "xy" + std::string(1, s.key) + "D" + F2 + "k\x1bI");
    const std::string tail = shown(a.pages[1]) + Prompt + shown(a.pages[0]) + Prompt + mainMenu();
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
}

TEST(Saving, FolderAsTheNameIsToldAsCannotOpen)
{
    TempDir dir;
    ::mkdir(dir.file("sub").c_str(), 0700);
    const RunResult r = runReader({}, "xy" + firstItem(ArticleItem).keys() + F2 + "sub\rkI", dir.path);
    EXPECT_EQ(r.status, 0);
    const std::string tail = Prompt + shown(firstItem(ArticleItem).menu().menuScreen);
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
}

// Only a regular file or a device is saved to, and the open never waits:
// a FIFO (with a reader or without one) and a socket are told as cannot open
// and get nothing; the devices keep working and stay devices.
TEST_F(Dialog, SpecialFilesAreToldAsCannotOpenAndDevicesStillTakeTheSave)
{
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    const int fifoReader = ::open(dir.file("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fifoReader, 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", dir.file("sock").c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(sock, 1), 0);

    for (const std::string name : {"fifo", "sock"}) {
        SCOPED_TRACE(name);
        keys.keys(name + "\r").key('k');
        ASSERT_EQ(askSaveFile(), 1);  // else the keys of what follows go astray
        EXPECT_FALSE(saveStream.isOpen());
        EXPECT_EQ(at(keys.seen.back(), 13, 13, 14 + static_cast<int>(name.size())), "  cannot open " + name);
    }
    char buf[16];
    EXPECT_LE(::read(fifoReader, buf, sizeof buf), 0) << "the FIFO got bytes";
    ::close(fifoReader);
    ::close(sock);

    for (const std::string name : {"/dev/null", "/dev/full"}) {
        SCOPED_TRACE(name);
        keys.keys(name + "\r");
        ASSERT_EQ(askSaveFile(), 0);
        writePageText("a page");
        EXPECT_EQ(closeSaveStream(), name == "/dev/null");
        struct stat st {};
        ASSERT_EQ(::stat(name.c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << "no longer a device";
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 2) << "a file was left beside";
}

// A FIFO nobody reads would hold the open for ever: the whole reader tells
// it and goes on, well within its time.
TEST(Saving, FifoWithoutReaderIsToldAndTheReaderGoesOn)
{
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("ff").c_str(), 0600), 0);
    const RunResult r = runReader({}, "xy" + firstItem(ArticleItem).keys() + F2 + "ff\rkI", dir.path, 20);
    EXPECT_EQ(r.signal, 0) << "the reader hung and was ended";
    EXPECT_EQ(r.status, 0);
    const std::string tail = Prompt + shown(firstItem(ArticleItem).menu().menuScreen);
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
}

// Saving over a file keeps what it is: its permissions, and a link to it
// stays a link with the saved text behind it.
TEST_F(Dialog, SavingOverAFileKeepsItsPermissionsAndLinks)
{
    const Article& a = *firstItem(ArticleItem).item->article;
    {
        std::ofstream f(dir.file("kept.txt"), std::ios::binary);
        f << "an earlier save";
    }
    ASSERT_EQ(::chmod(dir.file("kept.txt").c_str(), 0640), 0);
    ASSERT_EQ(::symlink("kept.txt", dir.file("link.txt").c_str()), 0);
    for (const std::string name : {"kept.txt", "link.txt"}) {
        SCOPED_TRACE(name);
        keys.key(0).key(0x3C).keys(name + "\r").key(27);
        pageArticle(a);
        EXPECT_EQ(readFile(dir.file("kept.txt")), savedArticle(a));
        struct stat st {};
        ASSERT_EQ(::stat(dir.file("kept.txt").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        ASSERT_EQ(::lstat(dir.file("link.txt").c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 2) << "a file was left beside";
}

// The files of a folder, by name.
std::set<std::string> filesIn(const std::string& path)
{
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path))
        names.insert(e.path().filename().string());
    return names;
}

// A save that the disk cannot take leaves what was there: an existing file
// keeps its text, a new name stays unused, and no partial file remains. The
// disk is a small tmpfs of the test's own, in a mount namespace of its own.
TEST_F(Dialog, FullDiskLeavesWhatWasThere)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small full filesystem needs root";
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no mount namespace of the test's own here: " << std::strerror(errno);
    const std::string disk = dir.file("disk");
    ASSERT_EQ(::mkdir(disk.c_str(), 0755), 0);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "a tmpfs cannot be mounted here: " << std::strerror(errno);
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{disk};

    {
        std::ofstream f(disk + "/old.txt", std::ios::binary);
        f << "an earlier save";
    }
    // fill the disk to the last byte
    {
        const int fill = ::open((disk + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fill, 0);
        const std::string block(4096, '#');
        for (std::size_t n = block.size(); n > 0; n /= 2)
            while (::write(fill, block.data(), n) > 0) {}
        ::close(fill);
    }
    const Article& a = *longestArticle().item->article;  // 34 pages, far more than is left
    ASSERT_EQ(::chdir(disk.c_str()), 0);
    for (const std::string name : {"old.txt", "new.txt"}) {
        SCOPED_TRACE(name);
        keys.key(0).key(0x3C).keys(name + "\r").key('k').key(27);
        const std::size_t before = keys.seen.size();
        pageArticle(a);
        bool told = false;
        for (std::size_t i = before; i < keys.seen.size(); ++i)
            told = told || at(keys.seen[i], 9, 13, 32) == "  could not save this article to";
        EXPECT_TRUE(told) << "the failed save was not told";
        EXPECT_EQ(readFile(disk + "/old.txt"), "an earlier save");
        EXPECT_EQ(filesIn(disk), (std::set<std::string>{"filler", "old.txt"}));
    }
}

}  // namespace
