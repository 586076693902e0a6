// Where the kit's commands write: a file named on the command line is
// written as a shell would write it (a device, a FIFO or standard output
// straight to, a link through to its file, a file or a new name put in place
// whole), and never replaced by a plain file when it is not one; the units
// `build` writes are put in place whole, a link among them replaced, never
// written through, and a write that fails leaves every unit as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/content_tool.h"

namespace fs = std::filesystem;

namespace {

void writeText(const std::string& path, const std::string& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

const std::string Manifest = BRISQUELL_SOURCE_DIR "/tests/fixtures/issue-small/issue.manifest";
const std::string Picture = BRISQUELL_SOURCE_DIR "/tests/fixtures/issue-small/issue/main-menu.ans";

// Each command that writes one named file, writing to out.
struct NamedOutput {
    const char* name;
    std::vector<std::string> args;  // OUT stands for the named file
};
const std::vector<NamedOutput> Commands = {
    {"outline", {"outline", "--manifest", Manifest, "OUT"}},
    {"proof", {"proof", "--manifest", Manifest, "OUT"}},
    {"show --png", {"show", "--manifest", Manifest, "--png", "OUT", Picture}},
    {"show --html", {"show", "--manifest", Manifest, "--html", "OUT", Picture}},
};

std::vector<std::string> writingTo(const NamedOutput& c, const std::string& out)
{
    std::vector<std::string> args = c.args;
    for (std::string& a : args)
        if (a == "OUT")
            a = out;
    return args;
}

// What the command writes to a new file of its own: the bytes every other
// kind of name must receive.
std::string bytesOf(const NamedOutput& c)
{
    TempDir dir;
    const ToolRun r = runTool(writingTo(c, dir.file("new")));
    EXPECT_EQ(r.status, 0) << c.name << "\n" << r.err;
    return readFile(dir.file("new"));
}

bool isLink(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}
mode_t kindOf(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// Runs the command with its standard output a pipe, and what came through.
ToolRun runIntoPipe(const std::vector<std::string>& args, std::string& through)
{
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    std::thread reader([&] {
        through = readAll(fds[0]);
        ::close(fds[0]);
    });
    const ToolRun r = runTool(args, "", [&] { ::dup2(fds[1], 1); });
    ::close(fds[1]);
    reader.join();
    return r;
}

TEST(NamedOutputs, ALinkToAFileIsWrittenThroughAndStaysALink)
{
    for (const NamedOutput& c : Commands) {
        SCOPED_TRACE(c.name);
        const std::string want = bytesOf(c);
        ASSERT_FALSE(want.empty());
        TempDir dir;
        ASSERT_TRUE(fs::create_directory(dir.file("elsewhere")));
        writeText(dir.file("elsewhere/target"), "old");
        ::chmod(dir.file("elsewhere/target").c_str(), 0640);
        fs::create_symlink("elsewhere/target", dir.file("link"));
        const ToolRun r = runTool(writingTo(c, dir.file("link")));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(isLink(dir.file("link")));
        EXPECT_EQ(readFile(dir.file("elsewhere/target")), want);
        EXPECT_EQ(fs::status(dir.file("elsewhere/target")).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        // nothing is left beside it
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("elsewhere")), fs::directory_iterator()), 1);
    }
}

TEST(NamedOutputs, AFifoWithAReaderIsWrittenToAndStaysAFifo)
{
    for (const NamedOutput& c : Commands) {
        SCOPED_TRACE(c.name);
        const std::string want = bytesOf(c);
        TempDir dir;
        const std::string fifo = dir.file("fifo"), keep = dir.file("keep");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        // a second name of the FIFO, which stays whatever becomes of the first
        ASSERT_EQ(::link(fifo.c_str(), keep.c_str()), 0);
        // The reading end is open before the command runs, so its open for
        // writing never waits; the reader takes what comes until the last
        // writer has gone (poll tells that only once a writer has come).
        const int in = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(in, 0);
        std::string got;
        std::thread reader([&] {
            char buf[65536];
            for (;;) {
                pollfd p{in, POLLIN, 0};
                if (::poll(&p, 1, -1) < 0 && errno != EINTR)
                    break;
                const ssize_t n = ::read(in, buf, sizeof buf);
                if (n > 0)
                    got.append(buf, static_cast<std::size_t>(n));
                else if (n == 0 || errno != EAGAIN)
                    break;
            }
        });
        const ToolRun r = runTool(writingTo(c, fifo));
        // a writer that comes and goes lets the reader go should the command
        // never have opened the FIFO (the second name reaches it whatever
        // became of the first)
        ::close(::open(keep.c_str(), O_WRONLY | O_NONBLOCK));
        reader.join();
        ::close(in);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(kindOf(fifo), S_IFIFO);
        EXPECT_EQ(got, want);
    }
}

TEST(NamedOutputs, DevicesAndStandardOutputAreWrittenStraightTo)
{
    const NamedOutput& outline = Commands[0];
    const std::string want = bytesOf(outline);
    // a character device of one's own where it can be made (as root)
    TempDir dir;
    const std::string null = dir.file("null");
    if (::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        const ToolRun r = runTool(writingTo(outline, null));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(kindOf(null), S_IFCHR);
    }
    const ToolRun toNull = runTool(writingTo(outline, "/dev/null"));
    EXPECT_EQ(toNull.status, 0) << toNull.err;
    EXPECT_EQ(kindOf("/dev/null"), S_IFCHR);
    for (const char* name : {"/dev/stdout", "-"}) {
        SCOPED_TRACE(name);
        std::string through;
        const ToolRun r = runIntoPipe(writingTo(outline, name), through);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(through, want);
        EXPECT_FALSE(fileExists(std::string(BRISQUELL_SOURCE_DIR "/") + name));
    }
    EXPECT_TRUE(isLink("/dev/stdout"));
}

TEST(NamedOutputs, ALinkToNothingIsRefusedAndLeftAsItWas)
{
    for (const NamedOutput& c : Commands) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::create_symlink("missing", dir.file("link"));
        const ToolRun r = runTool(writingTo(c, dir.file("link")));
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(dir.file("link") + ": cannot be written: a link to nothing"), std::string::npos) << r.err;
        EXPECT_TRUE(isLink(dir.file("link")));
        EXPECT_FALSE(fileExists(dir.file("missing")));
    }
}

TEST(NamedOutputs, AFileOrANewNameIsPutInPlaceWhole)
{
    const NamedOutput& outline = Commands[0];
    const std::string want = bytesOf(outline);
    TempDir dir;
    writeText(dir.file("old"), std::string(100000, 'x'));
    EXPECT_EQ(runTool(writingTo(outline, dir.file("old"))).status, 0);
    EXPECT_EQ(readFile(dir.file("old")), want);
    EXPECT_EQ(kindOf(dir.file("old")), S_IFREG);
    // a folder is no file to write
    const ToolRun folder = runTool(writingTo(outline, dir.path));
    EXPECT_EQ(folder.status, 1);
    EXPECT_TRUE(fs::is_directory(dir.path));
}

// The units of the small issue, as build writes them into a folder.
std::vector<std::string> unitNames()
{
    const ToolRun r = runTool({"units", Manifest});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> names;
    std::size_t at = 0;
    for (std::size_t nl; (nl = r.out.find('\n', at)) != std::string::npos; at = nl + 1)
        names.push_back(fs::path(r.out.substr(at, nl - at)).filename().string());
    return names;
}

TEST(BuiltUnits, ALinkAmongTheUnitsIsReplacedNotWrittenThrough)
{
    TempDir dir;
    ASSERT_TRUE(fs::create_directory(dir.file("units")));
    const std::vector<std::string> names = unitNames();
    ASSERT_FALSE(names.empty());
    writeText(dir.file("victim"), "mine");
    fs::create_symlink("../victim", dir.file("units/" + names.back()));
    const ToolRun r = runTool({"build", Manifest, dir.file("units")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(dir.file("victim")), "mine");
    EXPECT_FALSE(isLink(dir.file("units/" + names.back())));
    EXPECT_NE(readFile(dir.file("units/" + names.back())).find("#include"), std::string::npos);
}

TEST(BuiltUnits, AWriteThatFailsLeavesEveryUnitAsItWas)
{
    TempDir dir;
    ASSERT_TRUE(fs::create_directory(dir.file("units")));
    ASSERT_EQ(runTool({"build", Manifest, dir.file("units")}).status, 0);
    std::vector<std::string> before;
    const std::vector<std::string> names = unitNames();
    for (const std::string& n : names)
        before.push_back(readFile(dir.file("units/" + n)));
    // a disk that takes no more than 4,096 bytes a file
    const ToolRun r = runTool({"build", Manifest, dir.file("units")}, "", [] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &small);
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write this generated file"), std::string::npos) << r.err;
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(readFile(dir.file("units/" + names[i])), before[i]) << names[i];
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("units")), fs::directory_iterator()),
              static_cast<long>(names.size()))
        << "no temporary is left";
}

TEST(BuiltUnits, AMissingFolderIsToldOnce)
{
    TempDir dir;
    const ToolRun r = runTool({"build", Manifest, dir.file("nowhere")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, dir.file("nowhere") + ": is no folder; the units are not written\n");
    EXPECT_FALSE(fileExists(dir.file("nowhere")));
}

}  // namespace
