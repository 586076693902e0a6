// brisquell-content pack: the issue as boards carry it, one ZIP of an 8.3
// name with FILE_ID.DIZ, the pictures with their SAUCE records, the text
// and HTML exports, the proof sheet and the reader when one is named; the
// same bytes for the same issue.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include <zip.h>

#include "support/content_tool.h"
#include "support/issue_copy.h"
#include "tools/base/write_file.h"
#include "tools/checks/checked_issue.h"
#include "tools/export/file_id_diz.h"

namespace fs = std::filesystem;

namespace {

const std::string SmallIssue = BRISQUELL_SOURCE_DIR "/tests/fixtures/issue-small";

// What the tests compare of one archive entry: its unpacked bytes, its stored date and its
// external attributes.
struct Entry {
    std::string bytes;
    std::time_t mtime = 0;
    // Under Unix the upper 16 bits hold the file's mode, type and permissions together.
    zip_uint32_t attributes = 0;
};

// The entries of an archive, read back with libzip, in the archive's order.
std::vector<std::pair<std::string, Entry>> entriesOf(const std::string& path)
{
    std::vector<std::pair<std::string, Entry>> out;
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &error);
    EXPECT_TRUE(z) << path << ": libzip error " << error;
    // EXPECT only records the failure, since ASSERT cannot return from a function with a result.
    // The empty list then stops the callers, which assert that there are entries.
    if (!z)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        const auto at = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        zip_stat_index(z, at, 0, &st);
        Entry e;
        e.mtime = st.mtime;
        // st.size is the unpacked size, so the string has its full length before zip_fread fills
        // it.
        e.bytes.resize(static_cast<std::size_t>(st.size));
        zip_file_t* f = zip_fopen_index(z, at, 0);
        EXPECT_EQ(zip_fread(f, e.bytes.data(), st.size), static_cast<zip_int64_t>(st.size));
        zip_fclose(f);
        zip_uint8_t system = 0;
        zip_file_get_external_attributes(z, at, 0, &system, &e.attributes);
        // The name is copied here because st.name points into the archive's own memory, which
        // zip_close releases.
        out.emplace_back(st.name, e);
    }
    zip_close(z);
    return out;
}

// Packs one issue twice, with a source file's date and the working folder changed in between,
// compares the two archives byte for byte, then looks into the first for its parts.
TEST(Pack, TwiceGivesTheSameBytesAndEveryPartOfTheIssue)
{
    IssueCopy copy(SmallIssue);
    IssuePlan plan;
    Faults faults;
    ASSERT_TRUE(loadCheckedIssue(copy.manifest(), plan, faults));
    const std::string name = packName(plan.masthead);
    TempDir out;
    const std::string reader = out.file("reader");
    // The literal is split because a hex escape takes every hex digit after it: in one piece, the
    // E and F of ELF would become part of \x7f.
    ASSERT_TRUE(writeWholeFile(reader, "\x7f"
                                       "ELF the reader"));
    const ToolRun first = runTool({"pack", "--manifest", copy.manifest(), "--reader", reader, out.file("1")});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, out.file("1") + "/" + name + "\n");
    // the files' own dates changed, from another folder: the same archive
    fs::last_write_time(plan.mainMenu.path, fs::file_time_type::clock::now() - std::chrono::hours(50));
    const ToolRun second =
        runTool({"pack", "--manifest", copy.manifest(), "--reader", reader, out.file("2")}, copy.root);
    ASSERT_EQ(second.status, 0) << second.err;
    const std::string bytes = readFile(out.file("1") + "/" + name);
    EXPECT_FALSE(bytes.empty());
    // Compared inside EXPECT_TRUE, so a difference does not print two whole binary archives.
    EXPECT_TRUE(bytes == readFile(out.file("2") + "/" + name)) << "the two archives differ";

    const auto entries = entriesOf(out.file("1") + "/" + name);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().first, "FILE_ID.DIZ");
    std::map<std::string, Entry> byName(entries.begin(), entries.end());
    for (const auto& [n, e] : entries) {
        // Each entry bears the date worked out from the masthead, not that of its source file;
        // this is why the changed date above makes no difference.
        EXPECT_EQ(e.mtime, packDate(plan.masthead)) << n;
        if (n.rfind("ANS/", 0) == 0) {
            // A SAUCE record is the last 128 bytes of a file, so 129 means at least one byte of
            // picture before it. The check also keeps the subtraction below from wrapping round.
            ASSERT_GE(e.bytes.size(), 129u) << n;
            EXPECT_EQ(e.bytes.substr(e.bytes.size() - 128, 7), "SAUCE00") << n;
        }
    }
    // what the exports write, each under its folder
    for (const char* part : {"ANS/main-menu.ans", "HTML/index.html", "HTML/main-menu.html", "PROOF.PNG", "reader"})
        EXPECT_TRUE(byName.count(part)) << part;
    std::size_t texts = 0;
    for (const auto& [n, e] : entries)
        texts += n.rfind("TEXT/", 0) == 0 ? 1 : 0;
    // An article is either a whole section or an item within one; each must have given exactly one
    // file under TEXT/, and items of other kinds none.
    std::size_t articles = 0;
    for (const PlannedSection& s : plan.sections) {
        articles += s.isArticle ? 1 : 0;
        for (const PlannedItem& it : s.items)
            articles += it.kind == PlannedItemKind::Article ? 1 : 0;
    }
    EXPECT_EQ(texts, articles);
    EXPECT_EQ(byName["reader"].bytes, readFile(reader));
    // 0100755 is a regular file (0100000) with mode 0755, so the reader can be run once unpacked.
    EXPECT_EQ(byName["reader"].attributes >> 16, 0100755u);
    // A PNG starts with the byte 0x89, so its letters are found from offset 1.
    EXPECT_EQ(byName["PROOF.PNG"].bytes.substr(1, 3), "PNG");
}

TEST(Pack, FileIdDizFitsTenLinesOf45)
{
    IssueCopy copy(SmallIssue);
    IssuePlan plan;
    Faults faults;
    ASSERT_TRUE(loadCheckedIssue(copy.manifest(), plan, faults));
    const std::string longer(600, 'w');
    // No text, an ordinary one, and one that cannot fit: ten lines of 45 hold 450 characters,
    // fewer than its single word of 600.
    for (const std::string& about :
         {std::string(), std::string("A small issue for the tests, with a kitchen, notices and a reading room."),
          "Words " + longer + " and more words after a word too long for a line of its own"}) {
        SCOPED_TRACE(about.substr(0, 40));
        TempDir out;
        const ToolRun r = runTool({"pack", "--manifest", copy.manifest(), "--about", about, out.file("o")});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto entries = entriesOf(out.file("o") + "/" + packName(plan.masthead));
        ASSERT_FALSE(entries.empty());
        const std::string diz = entries.front().second.bytes;
        std::vector<std::string> lines;
        // Every line must end in CR LF, the last one too; the step of 2 passes over that pair.
        for (std::size_t at = 0; at < diz.size();) {
            const std::size_t end = diz.find("\r\n", at);
            ASSERT_NE(end, std::string::npos) << "a line without CR LF";
            lines.push_back(diz.substr(at, end - at));
            at = end + 2;
        }
        ASSERT_FALSE(lines.empty());
        EXPECT_LE(lines.size(), 10u);
        for (const std::string& l : lines)
            EXPECT_LE(l.size(), 45u) << l;
        EXPECT_EQ(lines[0], plan.masthead.title);
        EXPECT_EQ(lines[1],
                  "Volume " + plan.masthead.volume + ", Number " + plan.masthead.number + ", " + plan.masthead.date);
        // With no text there may be no third line, so lines[2] is read only when one was given.
        if (!about.empty()) {
            EXPECT_EQ(lines[2].substr(0, 5), about.substr(0, 5));
        }
    }
}

TEST(Pack, NamesInTheEightThreeForm)
{
    // The name has eight places: the number takes two, padded with a zero, the volume its own
    // digits, and the title's capitals fill the rest without spaces. Volume 3, number 8 leaves
    // five letters, BRISQ308; volume 12, number 10 leaves four, BRIS1210. An empty title gives
    // ISSUE.ZIP whatever the numbers.
    const struct {
        Masthead m;
        std::string name;
    } cases[] = {
        {{"Brisquell Magazine", "3", "8", "August 1993", ""}, "BRISQ308.ZIP"},
        {{"The Small Courier", "1", "2", "March 1994", ""}, "THESM102.ZIP"},
        {{"Brisquell Magazine", "12", "10", "", ""}, "BRIS1210.ZIP"},
        {{"", "3", "8", "", ""}, "ISSUE.ZIP"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(packName(c.m), c.name);
}

TEST(Pack, AnIssueWithFaultsIsNotPacked)
{
    IssueCopy copy(SmallIssue);
    // One picture without its clear screen is enough of a fault to refuse the whole issue.
    copy.write("k-kitchen-table/d.ans", "no clear screen\n");
    TempDir out;
    const ToolRun r = runTool({"pack", "--manifest", copy.manifest(), out.file("o")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("d.ans"), std::string::npos) << r.err;
    // After a refusal not even the output folder is there.
    EXPECT_FALSE(fs::exists(out.file("o")));
}

}  // namespace
