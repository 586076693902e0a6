// lint: the words of pages and pictures against the style rules kept as data
// beside the style sheet, and the key colour of menus; warnings with the
// place in the file, and on the screen for a picture.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/content_tool.h"
#include "tools/checks/style_lint.h"
#include "tools/checks/style_rules.h"

namespace fs = std::filesystem;

namespace {

// The tests work at two levels. Some read rules from a text with readStyleRules() and hand single
// lines to wordIssues(), comparing offsets and words; the others run the lint command inside a
// temporary copy of the good issue and compare its output and exit status. That copy needs a
// style-rules.txt written beside its manifest before lint can succeed. Findings are warnings and
// leave the status at 0, unreadable rules give 1 and wrong arguments 2.
const std::string GoodIssue = BRISQUELL_SOURCE_DIR "/tests/fixtures/content/good";

const char RulesText[] = "# rules of a small house\n"
                         "spell color colour\n"
                         "spell rumor rumour\n"
                         "keep \"The Rumour Mill\"\n"
                         "trade sysop \"sys op\"\n"
                         "trade co-sysop cosysop\n"
                         "trade netmail \"net mail\"\n"
                         "keep \"net mail hour\"\n"
                         "trade ZMODEM\n"
                         "name Lamplighter \"The Lamplighter\"\n"
                         "key-colour 14\n"
                         "artist Pica\n"
                         "group Halfshade hfs\n";

// Binary mode keeps line feeds and escape bytes as given, which the byte columns expected below
// depend on. The function returns void because ASSERT_TRUE needs that; a failed assertion leaves
// only this function, and the caller runs on.
void writeBytes(const std::string& path, const std::string& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

StyleRules rulesOf(const std::string& text)
{
    TempDir dir;
    writeBytes(dir.file("style-rules.txt"), text);
    StyleRules rules;
    Faults faults;
    EXPECT_TRUE(readStyleRules(dir.file("style-rules.txt"), rules, faults));
    EXPECT_TRUE(faults.empty());
    return rules;
}

// The offset counts bytes from 0, unlike the columns lint prints, which count from 1. The word is
// cut from the line itself, so it keeps the case it was written in.
struct Found {
    std::size_t at;
    std::string word;
};

std::vector<Found> found(const std::string& line, const StyleRules& rules, const std::string& file = {})
{
    std::vector<Found> out;
    for (const WordIssue& w : wordIssues(line, rules, file))
        out.push_back({w.at, line.substr(w.at, w.length)});
    return out;
}

// Both operators stand in the namespace of Found so that the vector comparison and GoogleTest's
// printing find them by argument lookup. A mismatch then prints as 4:colour.
bool operator==(const Found& a, const Found& b) { return a.at == b.at && a.word == b.word; }
std::ostream& operator<<(std::ostream& o, const Found& f) { return o << f.at << ":" << f.word; }

}  // namespace

TEST(LintWords, EachRuleFindsItsWrongFormsAsWholeWords)
{
    const StyleRules rules = rulesOf(RulesText);
    struct Case {
        const char* line;
        std::vector<Found> found;
    };
    // Spell rules and kept phrases match in any case, and a kept phrase shields only its own
    // words: in the fourth line the rumour inside the name passes, the one at 24 does not. A trade
    // word may be lower case, capitalised or all capitals, so SysOp is wrong; one given in
    // capitals, such as ZMODEM, has no other form. The name rule minds case, which is why "the
    // lamplighter" passes.
    const Case cases[] = {
        {"The colour of money", {{4, "colour"}}},
        {"COLOUR and Colour", {{0, "COLOUR"}, {11, "Colour"}}},
        {"colours and watercolour are other words", {}},
        {"Read The Rumour Mill, a rumour column", {{24, "rumour"}}},
        {"THE RUMOUR MILL in capitals is the name too", {}},
        {"the sysop, the Sysop, the SYSOP", {}},
        {"the SysOp and the sys op", {{4, "SysOp"}, {18, "sys op"}}},
        {"a co-sysop, a Co-Sysop, a cosysop", {{26, "cosysop"}}},
        {"net mail hour, then net mail", {{20, "net mail"}}},
        {"ZMODEM, not Zmodem or zmodem", {{12, "Zmodem"}, {22, "zmodem"}}},
        {"Lamplighter; The Lamplighter; the lamplighter", {{13, "The Lamplighter"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(found(c.line, rules), c.found) << c.line;
    // An empty result must end the test here, since the next line indexes the first issue.
    ASSERT_FALSE(wordIssues("The colour", rules).empty());
    EXPECT_EQ(wordIssues("The colour", rules)[0].message, "\"colour\": write \"color\" (US spelling, STYLE.md)");
}

// A phrase kept in one text or folder is kept there only; elsewhere the rule holds.
TEST(LintWords, PhrasesKeptInATextOrFolderHoldOnlyThere)
{
    const StyleRules rules = rulesOf("spell sweaters jumpers\n"
                                     "trade BBS\n"
                                     "keep jumpers in h/story/\n"
                                     "keep \"oak bbs\" in w/serial/page-11.txt\n");
    struct Case {
        const char* line;
        const char* file;
        std::vector<Found> found;
    };
    // The folder h/story/ covers the pages under it and the name h/story itself, but not
    // h/story-2, which merely begins alike. A line with no file name gets no scoped exception.
    // Even in page-11.txt only the phrase "oak bbs" is kept, so the lone bbs at 18 is still found.
    const Case cases[] = {
        {"she set the jumpers", "h/story/page-09.txt", {}},
        {"she set the jumpers", "h/story", {}},
        {"she set the jumpers", "h/story-2/page-01.txt", {{12, "jumpers"}}},
        {"she set the jumpers", "h/page-01.txt", {{12, "jumpers"}}},
        {"she set the jumpers", "", {{12, "jumpers"}}},
        {"hollow oak bbs, a bbs", "w/serial/page-11.txt", {{18, "bbs"}}},
        {"hollow oak bbs", "w/serial/page-10.txt", {{11, "bbs"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(found(c.line, rules, c.file), c.found) << c.line << " in " << c.file;
}

TEST(LintRules, LinesThatAreNoRuleAreFaultsWithTheirLine)
{
    TempDir dir;
    writeBytes(dir.file("rules.txt"), "spell color colour\n"
                                      "spell color\n"
                                      "key-colour 16\n"
                                      "name \"Open quote\n"
                                      "shout LOUD\n"
                                      "group KILN\n"
                                      "keep jumpers at story\n");
    StyleRules rules;
    Faults faults;
    EXPECT_FALSE(readStyleRules(dir.file("rules.txt"), rules, faults));
    std::vector<std::string> lines;
    for (const Fault& f : faults)
        lines.push_back(formatFault(f));
    const std::string file = dir.file("rules.txt");
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  file + ":2: \"spell color\" names no wrong form",
                  file + ":3: the key colour \"16\" is not a DOS colour number 0 to 15",
                  file + ":4: a double quote is not closed",
                  file + ":5: \"shout LOUD\" is not a rule (spell, name, trade, keep, key-colour, artist, group)",
                  file + ":6: \"group KILN\" is not a rule (spell, name, trade, keep, key-colour, artist, group)",
                  file + ":7: \"keep jumpers at story\" is not a rule (spell, name, trade, keep, key-colour, artist, "
                         "group)",
              }));
    ASSERT_EQ(rules.words.size(), 1u);
    EXPECT_EQ(rules.words[0].right, "color");
}

TEST(LintRules, TheShippedRulesAreReadWithoutFaults)
{
    StyleRules rules;
    Faults faults;
    EXPECT_TRUE(readStyleRules(BRISQUELL_SOURCE_DIR "/content/style-rules.txt", rules, faults));
    // The message after << is evaluated only when the expectation fails, so at(0) is not reached
    // on an empty list.
    EXPECT_TRUE(faults.empty()) << formatFault(faults.at(0));
    EXPECT_FALSE(rules.words.empty());
    EXPECT_GE(rules.keyColour, 0);
    EXPECT_FALSE(rules.artists.empty());
}

// The small issue with a mistake of each kind: in a page (by its line), in a
// picture (by the byte that drew the word, and its place on the screen) and
// in a menu (a word in the key colour).
TEST(Lint, WarningsHaveTheirPlacesAndDoNotFail)
{
    TempDir dir;
    fs::copy(GoodIssue, dir.path, fs::copy_options::recursive);
    writeBytes(dir.file("style-rules.txt"), RulesText);
    writeBytes(dir.file("m/story/page-02.txt"), "\x1b[2JThe end.\nWe ran out of colour\nand online time.\n");
    // SysOp follows 4 bytes of clear, 7 of cursor move, 9 of text and 4 of bold, so it starts at
    // byte 25. On the screen only the text counts: column 10 plus 9 is 19.
    writeBytes(dir.file("m/ad.ans"), "\x1b[2J\x1b[5;10HCall the \x1b[1mSysOp\x1b[0m\n\x1b[7;3Hnow.\x1b[23;1H");
    // The sequence 1;33 is bright yellow, DOS colour 14, the key colour set in RulesText. The
    // single letters A, B and C pass as keys, while the run NEW! is reported, without its
    // exclamation mark.
    writeBytes(dir.file("m/menu.ans"), "\x1b[2J\x1b[3;5H\x1b[1;33mA\x1b[0m Kitchen  \x1b[1;33mB\x1b[0m Story  "
                                       "\x1b[1;33mC\x1b[0m An Ad  \x1b[1;33mNEW!\x1b[0m\x1b[23;1H\x1b[0m");
    const ToolRun r = runTool({"lint", "--manifest", "issue.manifest"}, dir.path);
    EXPECT_EQ(r.status, 0) << r.err;
    // The whole output is compared, so the order of the warnings counts as well. The paths are
    // relative because the tool runs inside the folder.
    EXPECT_EQ(r.out, "m/menu.ans:1:80: warning: \"NEW\" is drawn in the key colour, which is kept for the key "
                     "letters of a menu (STYLE.md, Menus) (screen row 3, column 34)\n"
                     "m/story/page-02.txt:2:15: warning: \"colour\": write \"color\" (US spelling, STYLE.md)\n"
                     "m/ad.ans:1:25: warning: \"SysOp\": write \"sysop\" (the trade word's one form, STYLE.md) "
                     "(screen row 5, column 19)\n");
    EXPECT_NE(r.err.find("issue.manifest: 3 warnings against style-rules.txt"), std::string::npos) << r.err;
}

TEST(Lint, RulesThatCannotBeReadFailAndWrongUseIsTold)
{
    TempDir dir;
    fs::copy(GoodIssue, dir.path, fs::copy_options::recursive);
    // Nothing has written style-rules.txt into this copy, so the default rules beside the manifest
    // cannot be found.
    const ToolRun missing = runTool({"lint", "--manifest", "issue.manifest"}, dir.path);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("style-rules.txt: the style rules are missing"), std::string::npos) << missing.err;
    EXPECT_EQ(runTool({"lint", "stray"}, dir.path).status, 2);
    EXPECT_EQ(runTool({"lint", "--rules"}, dir.path).status, 2);
}
