// brisquell-content import brings a picture from an ANSI editor into the
// form the reader takes: round trips of CR LF art, a UTF-8 picture and a
// SAUCE record, and what it tells and refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dos/cp437.h"
#include "support/content_tool.h"
#include "tools/base/sauce.h"
#include "tools/base/utf8.h"
#include "tools/base/write_file.h"

namespace {

// A picture as the reader takes it: colours, box lines, a block, a diamond.
const std::string Picture = "\x1b[2J\x1b[0;1;33m\xDA\xC4\xC4\xBF Hello\n\x1b[0;44m\xB3\xDB\x04\xB3 World\n"
                            "\x1b[0m\xC0\xC4\xC4\xD9\n";

// Puts a CR before every LF. The text must not hold CR LF already, or its CRs would be doubled.
std::string crlf(const std::string& s)
{
    std::string out;
    for (char c : s)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

std::string asUtf8(const std::string& cp437)
{
    std::string out;
    for (char c : cp437) {
        const auto b = static_cast<unsigned char>(c);
        // ASCII and the control bytes, such as ESC and LF, stay as they are. 0x04 is the
        // exception: in the picture it is the diamond, so it goes through the table like the bytes
        // from 0x80 up.
        if (b < 0x80 && b != 0x04)
            out += c;
        else
            appendUtf8(out, Cp437ToUnicode[b]);
    }
    return out;
}

// `fileSize` is left unset, since it depends on the art; `withRecord` fills it in.
SauceRecord record()
{
    SauceRecord r;
    r.title = "Starfall";
    r.author = "Vesper";
    r.group = "KILN";
    r.date = "19930701";
    r.font = "IBM VGA";
    r.comments = {"Drawn for the Tallowick boards."};
    return r;
}

// The size in the record is that of the art alone, without the trailer. The record is taken by
// value, so the caller's copy keeps its own size.
std::string withRecord(const std::string& art, SauceRecord r)
{
    r.fileSize = static_cast<std::uint32_t>(art.size());
    return art + sauceTrailer(r);
}

TEST(Import, RoundTripsOfDosArtUtf8AndTheRecord)
{
    // Every case must come out as the same `Picture`. The last one drops the 4 bytes of the clear
    // screen, which import has to put back.
    const struct {
        const char* name;
        std::string file;
        bool recorded;
    } cases[] = {
        {"CR LF art", crlf(Picture), false},
        {"a UTF-8 picture", asUtf8(Picture), false},
        {"CR LF art with its SAUCE", withRecord(crlf(Picture), record()), true},
        {"UTF-8, CR LF, SAUCE and no clear screen first", withRecord(crlf(asUtf8(Picture.substr(4))), record()), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_TRUE(writeWholeFile(dir.file("in.ans"), c.file));
        // Nothing in the test makes the folder b-art, so import must.
        const ToolRun r = runTool({"import", "--as", dir.file("b-art/x.ans"), dir.file("in.ans")});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string written = readFile(dir.file("b-art/x.ans"));
        SauceRecord kept;
        // This also shows that no record is added to a picture that came without one.
        ASSERT_EQ(readSauce(written, kept), c.recorded);
        if (c.recorded) {
            const SauceRecord was = record();
            EXPECT_EQ(kept.title, was.title);
            EXPECT_EQ(kept.author, was.author);
            EXPECT_EQ(kept.group, was.group);
            EXPECT_EQ(kept.date, was.date);
            EXPECT_EQ(kept.comments, was.comments);
            // The size must be that of the converted picture, not of the input: the CR LF form
            // alone is 3 bytes longer, one for each line.
            EXPECT_EQ(kept.fileSize, Picture.size());
            EXPECT_EQ(written, withRecord(Picture, record()));
        } else {
            EXPECT_EQ(written, Picture);
        }
        // the picture imported is the one the checker takes, as the reader shows it
        const ToolRun shown = runTool({"show", "--text", dir.file("b-art/x.ans")});
        EXPECT_EQ(shown.status, 0) << shown.err;
        EXPECT_EQ(shown.out.substr(0, shown.out.find('\n')), "┌──┐ Hello");
        // once in, it is left as it is
        ASSERT_EQ(runTool({"import", dir.file("b-art/x.ans")}).status, 0);
        // Without `--as` the file is imported in place, and a second import must not change a
        // byte.
        EXPECT_EQ(readFile(dir.file("b-art/x.ans")), written);
    }
}

TEST(Import, TellsWhatTheRecordAsksThatTheReaderDoesOtherwise)
{
    // Starts from the record that fits and changes four things, each of which must be told. They
    // are only warnings, so the status stays 0.
    SauceRecord r = record();
    r.flags = 0x01;
    r.font = "Amiga Topaz 1";
    r.width = 132;
    r.height = 50;
    TempDir dir;
    ASSERT_TRUE(writeWholeFile(dir.file("in.ans"), withRecord(Picture, r)));
    const ToolRun run = runTool({"import", "--as", dir.file("x.ans"), dir.file("in.ans")});
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* told :
         {"warning: the record asks for iCE colours", "the font \"Amiga Topaz 1\"", "132 columns wide", "50 rows high"})
        EXPECT_NE(run.err.find(told), std::string::npos) << told << "\n" << run.err;
}

TEST(Import, APictureThatBreaksTheRulesIsWrittenOnlyWithForce)
{
    // Columns count the bytes of escape sequences too. The clear screen takes 4 and "Price: 5 "
    // takes 9, so the euro sign stands at column 14; the TAB comes after 4 + 1 bytes, at column 6.
    // The first fault is placed in the input and the second under the name of the output. In the
    // last case, 80 characters fill row 25 to its last cell.
    const struct {
        const char* name;
        std::string file;
        std::string fault;
    } cases[] = {
        {"a character CP437 lacks", "\x1b[2JPrice: 5 \xE2\x82\xAC\n", "in.ans:1:14: \"€\" (U+20AC) has no CP437 glyph"},
        {"a TAB", "\x1b[2JA\tB\n", "x.ans:1:6: a TAB"},
        {"the last row drawn to its end", "\x1b[2J\x1b[25;1H" + std::string(80, '#'), "scrolls"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_TRUE(writeWholeFile(dir.file("in.ans"), c.file));
        const ToolRun refused = runTool({"import", "--as", dir.file("x.ans"), dir.file("in.ans")});
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.err.find(c.fault), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find("nothing is written"), std::string::npos) << refused.err;
        // Since the refused run leaves no file, the one found after the second run can only come
        // from `--force`.
        EXPECT_FALSE(std::filesystem::exists(dir.file("x.ans")));
        const ToolRun forced = runTool({"import", "--force", "--as", dir.file("x.ans"), dir.file("in.ans")});
        // Force does not silence the fault: it is told again although the file is written.
        EXPECT_NE(forced.err.find(c.fault), std::string::npos) << forced.err;
        EXPECT_TRUE(std::filesystem::exists(dir.file("x.ans")));
    }
}

}  // namespace
