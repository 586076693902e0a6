#include "tools/authoring/paginate.h"

#include "tools/checks/text_rules.h"

namespace {

constexpr char ClearScreen[] = "\x1b[2J";
constexpr int PageLines = PageMaxLineFeeds;  // every line ends with LF
constexpr int LeastRoom = 20;                // columns an indent always leaves for text
// A line longer than this, with blanks in it, is a paragraph of a text
// written one line per paragraph.
constexpr std::size_t UnwrappedWidth = 120;

std::size_t indentOf(const std::string& line)
{
    std::size_t n = 0;
    while (n < line.size() && line[n] == ' ')
        ++n;
    return n;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Width of the list marker at the start of a line's text ("- ", "12. "), or 0.
std::size_t bulletWidth(const std::string& line, std::size_t at)
{
    std::size_t i = at;
    if (i < line.size() && (line[i] == '-' || line[i] == '*' || line[i] == '+' || line[i] == 'o')) {
        ++i;
    } else {
        while (i < line.size() && i - at < 3 && isDigit(line[i]))
            ++i;
        if (i == at || i >= line.size() || (line[i] != '.' && line[i] != ')'))
            return 0;
        ++i;
    }
    if (i >= line.size() || line[i] != ' ')
        return 0;
    while (i < line.size() && line[i] == ' ')
        ++i;
    return i < line.size() ? i - at : 0;
}

std::size_t firstWordLength(const std::string& line)
{
    const std::size_t from = indentOf(line);
    std::size_t to = from;
    while (to < line.size() && line[to] != ' ')
        ++to;
    return to - from;
}

// A line of the reflowed text before it is broken: its words (with the
// blanks between them as the text had them), where it starts and where its
// following lines start.
struct Logical {
    std::string text;
    std::size_t indent = 0, hanging = 0;
};

// Breaks one logical line at blanks into lines of at most width characters.
void breakLine(const Logical& l, int width, std::vector<std::string>& out)
{
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t first = std::min(l.indent, w - LeastRoom);
    const std::size_t next = std::min(l.hanging, w - LeastRoom);
    std::string line(first, ' ');
    std::size_t lineIndent = first;
    std::size_t i = indentOf(l.text);
    while (i < l.text.size()) {
        std::size_t gapEnd = i;
        while (gapEnd < l.text.size() && l.text[gapEnd] == ' ')
            ++gapEnd;
        std::size_t wordEnd = gapEnd;
        while (wordEnd < l.text.size() && l.text[wordEnd] != ' ')
            ++wordEnd;
        if (gapEnd == l.text.size())
            break;
        const std::string gap = l.text.substr(i, gapEnd - i);
        std::string word = l.text.substr(gapEnd, wordEnd - gapEnd);
        i = wordEnd;
        const bool empty = line.size() == lineIndent;
        if (!empty && line.size() + gap.size() + word.size() <= w) {
            line += gap + word;
            continue;
        }
        if (!empty) {
            out.push_back(line);
            line.assign(next, ' ');
            lineIndent = next;
        }
        // A word longer than the room is cut where the line ends.
        while (line.size() + word.size() > w) {
            const std::size_t room = w - line.size();
            out.push_back(line + word.substr(0, room));
            word.erase(0, room);
            line.assign(next, ' ');
            lineIndent = next;
        }
        line += word;
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    out.push_back(line);
}

bool hasBlankAfterIndent(const std::string& line) { return line.find(' ', indentOf(line)) != std::string::npos; }

// A line of a text written one line per paragraph: longer than any wrap, with
// blanks where it could have been wrapped.
bool paragraphLine(const std::string& line) { return line.size() > UnwrappedWidth && hasBlankAfterIndent(line); }

// A heading: a short line standing alone, a blank line before it.
constexpr std::size_t HeadingWidth = 50;
// A line shorter than this ended short (a verse, a byline, an address): it
// was never a wrap, and nothing is joined to it.
constexpr std::size_t ShortLine = 50;

// When the last line of text on a full page is a heading, it goes over to
// the next page with the text it heads, and the page is filled up with
// blank lines instead; the lines that go over are returned.
std::vector<std::string> headingAtFoot(std::vector<std::string>& page)
{
    std::size_t last = page.size();
    while (last > 0 && page[last - 1].empty())
        --last;
    if (last < 2 || !page[last - 2].empty() || page[last - 1].size() > HeadingWidth)
        return {};
    // The heading and the blank lines after it, as the text had them.
    std::vector<std::string> heading(page.begin() + static_cast<long>(last - 1), page.end());
    page.resize(last - 1);
    page.resize(PageLines);
    return heading;
}

}  // namespace

std::vector<std::string> reflowLines(const std::vector<std::string>& lines, int width)
{
    // The text's own width: its longest line that was wrapped or could have been.
    std::size_t textWidth = 0;
    for (const std::string& l : lines)
        if (l.size() <= UnwrappedWidth && hasBlankAfterIndent(l))
            textWidth = std::max(textWidth, l.size());
    if (textWidth == 0)
        textWidth = static_cast<std::size_t>(width);

    std::vector<std::string> out;
    Logical current;
    bool open = false, previousParagraphLine = false;
    auto close = [&] {
        if (open)
            breakLine(current, width, out);
        open = false;
    };
    std::size_t previousLength = 0;
    for (const std::string& l : lines) {
        if (l.empty() || l == PageBreakLine) {
            close();
            out.push_back(l);
            continue;
        }
        const std::size_t indent = indentOf(l);
        const std::size_t bullet = bulletWidth(l, indent);
        const bool whole = paragraphLine(l);
        const bool wrapped = previousLength >= ShortLine && previousLength + 1 + firstWordLength(l) > textWidth;
        if (open && !whole && !previousParagraphLine && indent == 0 && bullet == 0 && wrapped) {
            current.text += ' ';
            current.text += l;
        } else {
            close();
            current = {l, indent, bullet > 0 ? indent + bullet : 0};
            open = true;
        }
        previousLength = l.size();
        previousParagraphLine = whole;
    }
    close();
    return out;
}

Pagination paginateText(const std::string& bytes)
{
    const AsciiText text = asciiText(bytes);
    Pagination p;
    p.utf8 = text.utf8;
    p.notes = text.notes;

    std::vector<std::vector<std::string>> pages(1);
    for (const std::string& l : reflowLines(text.lines, PageMaxLineLength)) {
        if (l == PageBreakLine) {
            if (!pages.back().empty())
                pages.emplace_back();
            continue;
        }
        if (static_cast<int>(pages.back().size()) == PageLines)
            pages.push_back(headingAtFoot(pages.back()));
        if (l.empty() && pages.back().empty())
            continue;  // no blank line at the top of a page
        pages.back().push_back(l);
    }
    for (auto& lines : pages) {
        // A page that the text or a form feed ends early loses its blank tail.
        if (static_cast<int>(lines.size()) < PageLines)
            while (!lines.empty() && lines.back().empty())
                lines.pop_back();
        if (lines.empty())
            continue;
        std::string page = ClearScreen;
        for (const std::string& l : lines)
            page += l + "\n";
        p.pages.push_back(std::move(page));
    }
    return p;
}
