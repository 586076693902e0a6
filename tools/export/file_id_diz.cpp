/*
 * Makes what goes with an issue's archive from its masthead: the description text, the 8.3 file
 * name and the date of the entries. The description is gathered line by line, each part converted
 * to CP437, wrapped and added until the ten lines are full. Empty masthead fields are passed over,
 * and the name and date have fixed values to fall back on.
 */
#include "tools/export/file_id_diz.h"

#include <cctype>
#include <ctime>
#include <vector>

#include "tools/base/utf8.h"

namespace {

// Words wrapped at DizColumns; a word longer than a line is cut.
std::vector<std::string> wrapped(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line, word;
    // Moves the finished word into the current line, or opens a new one. A word of 100 letters
    // becomes lines of 45 and 45, and the 10 left over start a line that later words can join.
    const auto put = [&] {
        while (word.size() > static_cast<std::size_t>(DizColumns)) {
            if (!line.empty())
                lines.push_back(line);
            lines.push_back(word.substr(0, DizColumns));
            word.erase(0, DizColumns);
            line.clear();
        }
        if (word.empty())
            return;
        // The 1 is the space between: a line of 40 takes a word of 4 to reach 45, but a word of 5
        // goes to the next line.
        if (!line.empty() && line.size() + 1 + word.size() > static_cast<std::size_t>(DizColumns)) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        word.clear();
    };
    // The added space ends the last word, which would otherwise never be put.
    for (char c : text + " ") {
        if (c == ' ' || c == '\n' || c == '\t')
            put();
        else
            word += c;
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

std::string contents(const IssuePlan& issue)
{
    int articles = 0, screens = 0;
    for (const PlannedSection& s : issue.sections) {
        articles += s.isArticle ? 1 : 0;
        for (const PlannedItem& it : s.items) {
            articles += it.kind == PlannedItemKind::Article ? 1 : 0;
            screens += it.kind == PlannedItemKind::Screen ? 1 : 0;
            // A submenu's own items are looked at too, for single screens.
            for (const PlannedItem& sub : it.items)
                screens += sub.kind == PlannedItemKind::Screen ? 1 : 0;
        }
    }
    const auto count = [](int n, const char* one) { return std::to_string(n) + " " + one + (n == 1 ? "" : "s"); };
    return "An electronic magazine for BBS users: " + count(static_cast<int>(issue.sections.size()), "section") + ", " +
           count(articles, "article") + ", " + count(screens, "single screen") + ". Text, HTML and ANSI inside.";
}

}  // namespace

std::string fileIdDiz(const IssuePlan& issue, const std::string& about)
{
    const Masthead& m = issue.masthead;
    std::vector<std::string> lines;
    const auto add = [&](const std::string& text) {
        // Converted before wrapping, so that a letter outside ASCII is one byte and the width
        // counts columns.
        for (const std::string& l : wrapped(cp437FromUtf8(text)))
            if (lines.size() < static_cast<std::size_t>(DizLines))
                lines.push_back(l);
    };
    if (!m.title.empty())
        add(m.title);
    // Each part brings its comma only when something stands before it: "Volume 3, Number 8, August
    // 1993", or just "August 1993".
    std::string edition;
    if (!m.volume.empty())
        edition = "Volume " + m.volume;
    if (!m.number.empty())
        edition += (edition.empty() ? "Number " : ", Number ") + m.number;
    if (!m.date.empty())
        edition += (edition.empty() ? "" : ", ") + m.date;
    if (!edition.empty())
        add(edition);
    if (!m.publisher.empty())
        add(m.publisher);
    // This part comes last, so when the lines run out it is the one that loses its end, after
    // title, edition and publisher have had their room.
    add(about.empty() ? contents(issue) : about);
    std::string out;
    for (const std::string& l : lines)
        out += l + "\r\n";
    return out;
}

std::string packName(const Masthead& m)
{
    if (m.title.empty() || m.volume.empty() || m.number.empty())
        return "ISSUE.ZIP";
    const std::string number = m.number.size() < 2 ? "0" + m.number : m.number;
    // The title keeps at least 2 letters. Volume 3 and number "08" take 3 characters and leave 5
    // for it; volume 12 and number 10 take 4 and leave 4. Longer numbers are cut by the substr
    // below.
    const std::size_t letters = 8 - std::min<std::size_t>(6, m.volume.size() + number.size());
    std::string name;
    for (char c : m.title)
        if (name.size() < letters && std::isalnum(static_cast<unsigned char>(c)))
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return (name + m.volume + number).substr(0, 8) + ".ZIP";
}

std::time_t packDate(const Masthead& m)
{
    static constexpr const char* Months[] = {"january", "february", "march",     "april",   "may",      "june",
                                             "july",    "august",   "september", "october", "november", "december"};
    std::string words;
    for (char c : m.date)
        words += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    int month = 0, year = 0;
    // The months are tried in calendar order, so "March/April" gives March wherever the names
    // stand in the text.
    for (int i = 0; i < 12 && month == 0; ++i)
        if (words.find(Months[i]) != std::string::npos)
            month = i + 1;
    // The digit tests on both sides keep out pieces of longer numbers. The loop runs on to the
    // end, so the last match is the year.
    for (std::size_t i = 0; i + 4 <= words.size(); ++i)
        if (std::isdigit(static_cast<unsigned char>(words[i])) &&
            std::isdigit(static_cast<unsigned char>(words[i + 3])) &&
            (i + 4 == words.size() || !std::isdigit(static_cast<unsigned char>(words[i + 4]))) &&
            (i == 0 || !std::isdigit(static_cast<unsigned char>(words[i - 1]))))
            year = std::stoi(words.substr(i, 4));
    std::tm t{};
    t.tm_year = (year >= 1980 && year <= 2107 ? year : 1980) - 1900;
    // Without a year the month is dropped as well, which gives 1980-01-01; a year without a month
    // gives its January.
    t.tm_mon = (year >= 1980 && month > 0 ? month : 1) - 1;
    t.tm_mday = 1;
    // Lets mktime find out whether summer time holds on that day, so that midnight in August stays
    // midnight.
    t.tm_isdst = -1;
    // local time: a ZIP holds the DOS date and time as the clock showed
    // them, and libzip makes them of local time, so that every time zone
    // writes the same fields
    return std::mktime(&t);
}
