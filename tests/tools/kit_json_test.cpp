// check --json and lint --json: one JSON object a line for each fault and
// warning, with its file, line, column, screen row and column, rule,
// severity and message.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/content_tool.h"
#include "support/issue_copy.h"

namespace {

// Both tests write mistakes into a copy of the small issue, run the content tool on it and read
// its standard output back as one JSON value a line. byFile() then picks the object for a written
// file by the end of its path. check also runs without --json, so that its plain lines give the
// expected number of objects and the wording of their messages.
const std::string SmallIssue = BRISQUELL_SOURCE_DIR "/tests/fixtures/issue-small";

std::vector<nlohmann::json> objects(const std::string& out)
{
    std::vector<nlohmann::json> all;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        // With exceptions off, a line that is not JSON becomes a discarded value, which the next
        // line reports. It stays in the list, and value() in byFile() would throw on it.
        all.push_back(nlohmann::json::parse(line, nullptr, false));
        EXPECT_FALSE(all.back().is_discarded()) << line;
    }
    return all;
}

// The result points into all, so the vector must outlive it unchanged.
const nlohmann::json* byFile(const std::vector<nlohmann::json>& all, const std::string& tail)
{
    for (const nlohmann::json& j : all) {
        const std::string file = j.value("file", "");
        if (file.size() >= tail.size() && file.compare(file.size() - tail.size(), tail.size(), tail) == 0)
            return &j;
    }
    return nullptr;
}

TEST(Json, CheckTellsEachFaultAsAnObjectWithItsPlaceAndRule)
{
    IssueCopy copy(SmallIssue);
    copy.write("k-kitchen-table/b-letter/page-02.txt", "\x1b[2JA\tTAB\n");
    copy.write("k-kitchen-table/d.ans", "\x1b[2J\x1b[25;1Hlow\n");
    copy.write("issue/closing-1.ans", "no clear\n");
    const ToolRun plain = runTool({"check", copy.manifest()});
    const ToolRun r = runTool({"check", "--json", copy.manifest()});
    EXPECT_EQ(r.status, 1);
    const std::vector<nlohmann::json> all = objects(r.out);
    // the same faults as the plain telling, one object each
    std::size_t told = 0;
    for (char c : plain.err)
        told += c == '\n' ? 1 : 0;
    EXPECT_EQ(all.size() + 1, told) << plain.err;

    // Columns count bytes from 1, escape sequences included. In d.ans the clear takes 4 bytes, the
    // cursor move 7 and "low" 3, so the line feed that scrolls is byte 15, met at screen row 25,
    // column 4. A nullptr here means a key present with the value null.
    const struct {
        std::string file;
        nlohmann::json line, column, screenRow, screenColumn;
        std::string rule;
    } cases[] = {
        {"b-letter/page-02.txt", 1, 6, nullptr, nullptr, "savable-page"},
        {"k-kitchen-table/d.ans", 1, 15, 25, 4, "screen-scrolls"},
        {"issue/closing-1.ans", nullptr, nullptr, nullptr, nullptr, "clear-screen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const nlohmann::json* j = byFile(all, c.file);
        ASSERT_TRUE(j) << r.out;
        EXPECT_EQ((*j)["line"], c.line);
        EXPECT_EQ((*j)["column"], c.column);
        EXPECT_EQ((*j)["screenRow"], c.screenRow);
        EXPECT_EQ((*j)["screenColumn"], c.screenColumn);
        EXPECT_EQ((*j)["rule"], c.rule);
        EXPECT_EQ((*j)["severity"], "fault");
        // the message is the plain telling's, after file:line:column:
        EXPECT_NE(plain.err.find((*j)["message"].get<std::string>()), std::string::npos) << (*j)["message"];
    }
}

TEST(Json, LintTellsEachWarningAsAnObject)
{
    IssueCopy copy(SmallIssue);
    copy.write("k-kitchen-table/c-note/page-01.txt", "\x1b[2JSend it by net mail.\n");
    const ToolRun r = runTool(
        {"lint", "--json", "--rules", BRISQUELL_SOURCE_DIR "/content/style-rules.txt", "--manifest", copy.manifest()});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<nlohmann::json> all = objects(r.out);
    const nlohmann::json* j = byFile(all, "c-note/page-01.txt");
    ASSERT_TRUE(j) << r.out;
    EXPECT_EQ((*j)["line"], 1);
    // The clear is 4 bytes and "Send it by " is 11, so "net" starts at byte 16.
    EXPECT_EQ((*j)["column"], 16);
    EXPECT_EQ((*j)["rule"], "style");
    EXPECT_EQ((*j)["severity"], "warning");
    EXPECT_EQ((*j)["message"].get<std::string>().find("\"net mail\": write \"netmail\""), 0u) << (*j)["message"];
}

}  // namespace
