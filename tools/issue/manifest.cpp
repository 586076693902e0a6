/*
 * Reads the manifest line by line into an issue plan, without opening the files it names. A line
 * is split into tokens, and its first word picks the Parser method that checks the rest and stores
 * it; a line with a fault is told with its number and the parsing goes on. The Parser remembers
 * the current section and whether a submenu is open, so the order of lines matters: items belong
 * to the section before them, and screens after a submenu belong to it until "end". An IssuePlan
 * holds paths, titles and line numbers after this, and no texts yet.
 */
#include "tools/issue/manifest.h"

#include <cstdio>
#include <filesystem>
#include <map>

namespace {

struct Token {
    std::string text;
    // Keeps a title apart from a word of the same letters: "menu" in quotes is not the keyword
    // menu.
    bool quoted = false;
    int column = 0;  // 1-based, of the text's first character
};

// Splits a line into words and quoted titles; stops at '#'. An unclosed
// quote is reported through ok.
std::vector<Token> tokenize(const std::string& line, bool& ok)
{
    std::vector<Token> out;
    ok = true;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // '\r' counts as a blank, so lines ending in CR LF read the same as those ending in LF.
        if (c == ' ' || c == '\t' || c == '\r') {
            // A '#' starts a comment at the start of a token alone: b#1 is one word, and a '#'
            // inside quotes is part of the title.
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string::npos) {
                ok = false;
                return out;
            }
            // The text starts one past the quote, and columns count from 1: a quote at index 10
            // gives column 12.
            out.push_back({line.substr(i + 1, close - i - 1), true, static_cast<int>(i) + 2});
            i = close + 1;
        } else {
            std::size_t j = i;
            // A word runs to the next blank, so a quote in the middle of it does not open a title.
            while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r')
                ++j;
            out.push_back({line.substr(i, j - i), false, static_cast<int>(i) + 1});
            i = j;
        }
    }
    return out;
}

// The length of the UTF-8 character at the start of s (a well-formed one of
// two to four bytes), or 0.
std::size_t utf8Length(const std::string& s, std::size_t at)
{
    const auto b = static_cast<unsigned char>(s[at]);
    // The lead byte gives the length: 0xC3 gives 2. Continuation bytes and 0xC0 and 0xC1 give 0;
    // 0xF5 and above come out as 3 here and are refused on the next line.
    const std::size_t n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
    // Also refuses a character cut off by the end of the string, so the loop below stays inside
    // it.
    if (n == 0 || b > 0xF4 || at + n > s.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[at + k]) & 0xC0) != 0x80)
            return 0;
    return n;
}

// What is wrong with a title or a masthead entry, and where: every
// character printable ASCII, as the menus, the pages and the exports take
// it. Empty when nothing.
std::string titleFault(const std::string& text, std::size_t& at)
{
    char hex[8];
    // at is the caller's variable, so on return it is the index of the first wrong byte, or the
    // length when there is none.
    for (at = 0; at < text.size(); ++at) {
        const auto b = static_cast<unsigned char>(text[at]);
        if (b >= 0x20 && b < 0x7F)
            continue;
        std::snprintf(hex, sizeof hex, "0x%02X", b);
        if (b < 0x20 || b == 0x7F)
            return std::string("holds the control byte ") + hex;
        if (const std::size_t n = utf8Length(text, at))
            return "holds \"" + text.substr(at, n) + "\", which is not ASCII";
        return std::string("holds the byte ") + hex + ", which is not UTF-8 text";
    }
    return "";
}

// Reads one to five decimal digits, so the value is at most 99999 and cannot overflow. Leading
// zeros pass: 007 gives 7. On false, value may hold the digits read so far (12x leaves 12), so
// test the result before using it.
bool readCount(const std::string& s, int& value)
{
    if (s.empty() || s.size() > 5)
        return false;
    value = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// The masthead's entries: the word, where its value goes, and whether it is
// a number (written plain) or words (written in double quotes).
struct MastheadEntry {
    const char* word;
    // A pointer to the member, so that one method can fill whichever masthead field the entry
    // names.
    std::string Masthead::*value;
    bool number;
    const char* example;
};

const MastheadEntry MastheadEntries[] = {
    {"title", &Masthead::title, false, "title \"Brisquell Magazine\""},
    {"volume", &Masthead::volume, true, "volume 3"},
    {"number", &Masthead::number, true, "number 7"},
    {"date", &Masthead::date, false, "date \"July 1993\""},
    {"publisher", &Masthead::publisher, false, "publisher \"Brisquell Press, Tallowick\""},
};

// Holds what must be known from one line to the next. Call line for the lines in order, then
// finish once, which tells of a submenu still open at the end. The plan's manifest path must be
// set before a Parser is made, because file names are resolved against its folder.
class Parser {
public:
    Parser(IssuePlan& issue, Faults& faults)
        : issue_(issue), faults_(faults), base_(std::filesystem::path(issue.manifest).parent_path())
    {}

    void line(int number, const std::string& text)
    {
        bool ok;
        const std::vector<Token> t = tokenize(text, ok);
        // Set before anything is checked, since fault takes its line from here.
        number_ = number;
        if (!ok)
            return fault("a title's closing double quote is missing");
        if (t.empty())
            return;
        const std::string& word = t[0].text;
        if (t[0].quoted)
            return fault("an entry begins with a word such as section, article or screen");
        if (word == "intro")
            return issueText(t, issue_.intros, 2, "intro screens");
        if (word == "closing")
            return issueText(t, issue_.closings, 3, "closing screens");
        if (word == "main-menu")
            return singleText(t, issue_.mainMenu);
        if (word == "menu-help")
            return singleText(t, issue_.menuHelp);
        if (word == "article-help")
            return singleText(t, issue_.articleHelp);
        if (word == "section")
            return section(t);
        if (word == "screen" || word == "article" || word == "submenu")
            return item(t);
        if (word == "end")
            return end(t);
        if (word == "legacy")
            return legacy(t);
        for (const MastheadEntry& e : MastheadEntries)
            if (word == e.word)
                return mastheadEntry(t, e);
        fault("\"" + word +
              "\" is not an entry of the manifest (intro, main-menu, menu-help, article-help, "
              "closing, section, screen, article, submenu, end, legacy, title, volume, number, date, publisher)");
    }

    void finish()
    {
        if (openSubmenu_) {
            // Told at the line that opened the submenu, not at the one where the lack was noticed.
            number_ = openSubmenuLine_;
            fault("the submenu opened here is not closed with \"end\"");
        }
    }

private:
    void fault(const std::string& message) { faults_.push_back({issue_.manifest, number_, 0, message}); }

    // A title or masthead entry that holds more than printable ASCII is a
    // fault here, at its character, whatever text shows it later.
    void checkTitle(const std::string& what, const Token& t)
    {
        std::size_t at = 0;
        const std::string wrong = titleFault(t.text, at);
        // The column is that of the wrong byte: a title starting at column 12 with a wrong byte at
        // index 3 is told at column 15.
        if (!wrong.empty())
            faults_.push_back({issue_.manifest, number_, t.column + static_cast<int>(at),
                               what + " \"" + printableText(t.text) + "\" " + wrong +
                                   "; menus, pages and exports take printable ASCII only"});
    }

    void mastheadEntry(const std::vector<Token>& t, const MastheadEntry& e)
    {
        std::string& slot = issue_.masthead.*e.value;
        // The map makes a missing entry 0, which is no line number, so 0 means not given yet.
        int& first = mastheadLines_[e.word];
        if (first != 0)
            return fault("\"" + std::string(e.word) + "\" is given twice (first on line " + std::to_string(first) +
                         ")");
        // A number must stand plain and words must be quoted, so quoted and number have to differ:
        // volume "3" and title Brisquell are both refused.
        if (t.size() != 2 || t[1].quoted == e.number)
            return fault(std::string("\"") + e.word + "\" takes " +
                         (e.number ? "a number" : "its words in double quotes") + ", e.g. " + e.example);
        int value = 0;
        // The masthead keeps the text and not the value, so 03 is refused although it reads as 3.
        // readCount has refused an empty text before its first character is looked at.
        if (e.number && (!readCount(t[1].text, value) || value < 1 || t[1].text[0] == '0'))
            return fault(std::string("the ") + e.word + " \"" + t[1].text + "\" is not a number from 1 to 99999");
        if (!e.number && t[1].text.empty())
            return fault(std::string("the ") + e.word + " is empty");
        // Noted once the entry has passed, so a refused entry does not turn a later good one into
        // a duplicate. A title that checkTitle finds fault with is stored all the same.
        first = number_;
        slot = t[1].text;
        if (!e.number)
            checkTitle(std::string("the ") + e.word, t[1]);
    }

    void legacy(const std::vector<Token>& t)
    {
        if (t.size() != 2 || t[1].quoted || t[1].text != "scrolling-screens")
            return fault("\"legacy\" takes one word: scrolling-screens");
        issue_.legacyScrolling = true;
    }

    PlannedText text(const Token& t)
    {
        const std::string& file = t.text;
        PlannedText s;
        s.file = file;
        s.line = number_;
        s.column = t.column;
        // A manifest content/issue.manifest and a file a/b.txt give content/a/b.txt; an absolute
        // file name replaces the folder altogether.
        s.path = (base_ / file).string();
        return s;
    }

    // Refuses quoted tokens from index from on, and tells so itself. A caller that adds its own
    // fault on false thus gives two for one quoted file name.
    bool plainWords(const std::vector<Token>& t, std::size_t from)
    {
        for (std::size_t i = from; i < t.size(); ++i) {
            if (t[i].quoted) {
                fault("a title in quotes is not expected here");
                return false;
            }
        }
        return true;
    }

    void issueText(const std::vector<Token>& t, std::vector<PlannedText>& list, std::size_t most, const char* what)
    {
        if (t.size() != 2 || !plainWords(t, 1))
            return fault("\"" + t[0].text + "\" takes one file name");
        // readIssue relies on this limit when it names the intro screens by index.
        if (list.size() == most)
            return fault("an issue has " + std::to_string(most) + " " + what + ", this is one more");
        list.push_back(text(t[1]));
    }

    void singleText(const std::vector<Token>& t, PlannedText& slot)
    {
        if (t.size() != 2 || !plainWords(t, 1))
            return fault("\"" + t[0].text + "\" takes one file name");
        // Tells whether the slot is taken by its line, which is 0 until an entry has filled it.
        if (slot.line != 0)
            return fault("\"" + t[0].text + "\" is given twice (first on line " + std::to_string(slot.line) + ")");
        slot = text(t[1]);
    }

    // Reads the directory at index at and the page count after it, which must be the last tokens.
    // at is 4 in a section, and in an item 3 with a title or 2 without. On false the fault has
    // been told and the caller drops the entry.
    bool articleTail(const std::vector<Token>& t, std::size_t at, PlannedArticle& a)
    {
        if (t.size() != at + 2 || !plainWords(t, at)) {
            fault("an article takes a directory and a page count, e.g. article B \"Title\" f-fillers/b-lists 34");
            return false;
        }
        a.dir = t[at].text;
        a.column = t[at].column;
        a.path = (base_ / a.dir).string();
        a.line = number_;
        if (!readCount(t[at + 1].text, a.pageCount) || a.pageCount < 1 || a.pageCount > 32767) {
            fault("the page count \"" + t[at + 1].text + "\" is not a number from 1 to 32767");
            return false;
        }
        return true;
    }

    void section(const std::vector<Token>& t)
    {
        if (openSubmenu_) {
            // finish puts number_ back to the submenu's line for its fault; the section's own line
            // is restored for the faults that may follow.
            const int here = number_;
            finish();
            number_ = here;
            openSubmenu_ = false;
        }
        // Cleared before the checks, so that items after a faulty section are refused instead of
        // landing in the section before it. It also drops a pointer that the push below may make
        // invalid.
        current_ = nullptr;
        if (t.size() < 4 || t[1].quoted || !t[2].quoted || t[3].quoted)
            return fault("a section is written: section KEY \"Title\" menu FILE, or section KEY \"Title\" article "
                         "DIRECTORY PAGES");
        PlannedSection s;
        s.key = t[1].text;
        s.title = t[2].text;
        s.line = number_;
        s.keyColumn = t[1].column;
        checkTitle("the title", t[2]);
        if (t[3].text == "menu") {
            if (t.size() != 5 || !plainWords(t, 4))
                return fault("a menu section takes one menu picture file");
            s.menuPicture = text(t[4]);
        } else if (t[3].text == "article") {
            s.isArticle = true;
            if (!articleTail(t, 4, s.article))
                return;
        } else {
            return fault("a section is either \"menu\" or \"article\", not \"" + t[3].text + "\"");
        }
        issue_.sections.push_back(std::move(s));
        // Taken after the push, which may have moved the sections.
        current_ = &issue_.sections.back();
    }

    void item(const std::vector<Token>& t)
    {
        // Handles screen, article and submenu alike: a key, an optional title, then a file, or a
        // directory and a page count. The entry is checked in full before it is stored, so a
        // refused one leaves the plan and the open submenu as they were.
        const std::string& word = t[0].text;
        if (!current_)
            return fault("the " + word + " entry does not follow a section");
        if (current_->isArticle)
            return fault("section " + current_->key + " is one article and has no menu items");
        if (t.size() < 3 || t[1].quoted)
            return fault("the " + word + " entry needs a key and a file");
        PlannedItem it;
        it.key = t[1].text;
        it.line = number_;
        it.keyColumn = t[1].column;
        std::size_t at = 2;
        // The title is optional, and the quotes alone tell it from a file name; at is then the
        // index of what follows.
        if (t[2].quoted) {
            it.title = t[2].text;
            checkTitle("the title", t[2]);
            at = 3;
        }
        if (word == "article") {
            it.kind = PlannedItemKind::Article;
            if (!articleTail(t, at, it.article))
                return;
        } else {
            if (t.size() != at + 1 || !plainWords(t, at))
                return fault("the " + word + " entry takes a key, an optional title in quotes and one file");
            it.kind = word == "screen" ? PlannedItemKind::Screen : PlannedItemKind::Submenu;
            it.screen = text(t[at]);
        }
        if (openSubmenu_) {
            // Refuses a submenu as well, so menus go one level deep below a section.
            if (it.kind != PlannedItemKind::Screen)
                return fault("a submenu holds screens only; close it with \"end\" before this " + word);
            // The last item is the open submenu: while one is open, nothing is added to the
            // section's own list.
            current_->items.back().items.push_back(std::move(it));
            return;
        }
        const bool opens = it.kind == PlannedItemKind::Submenu;
        current_->items.push_back(std::move(it));
        // A submenu line refused above never gets here and opens nothing, so an "end" meant for it
        // is told as a fault.
        if (opens) {
            openSubmenu_ = true;
            openSubmenuLine_ = number_;
        }
    }

    void end(const std::vector<Token>& t)
    {
        if (t.size() != 1)
            return fault("\"end\" stands alone on its line");
        if (!openSubmenu_)
            return fault("\"end\" closes a submenu, but none is open");
        openSubmenu_ = false;
    }

    IssuePlan& issue_;
    Faults& faults_;
    std::filesystem::path base_;
    PlannedSection* current_ = nullptr;  // the last section read; renewed at each push
    bool openSubmenu_ = false;
    int openSubmenuLine_ = 0;
    std::map<std::string, int> mastheadLines_;  // the line of each masthead entry read
    int number_ = 0;
};

}  // namespace

bool parseManifest(const std::string& manifestPath, IssuePlan& issue, Faults& faults)
{
    // Whatever issue held is dropped, while faults is added to. manifestPath must not refer into
    // issue, or this would empty it.
    issue = IssuePlan{};
    issue.manifest = manifestPath;
    std::FILE* f = std::fopen(manifestPath.c_str(), "rb");
    if (!f) {
        faults.push_back({manifestPath, 0, 0, "the manifest cannot be read"});
        return false;
    }
    const std::size_t before = faults.size();
    // Made after issue.manifest is set, as its constructor takes the folder from it.
    Parser p(issue, faults);
    std::string line;
    int number = 0;
    // An int, so that EOF differs from a byte 0xFF in the file.
    int c;
    bool more = true;
    while (more) {
        c = std::fgetc(f);
        if (c == EOF || c == '\n') {
            ++number;
            if (c == EOF && line.empty())
                break;
            p.line(number, line);
            line.clear();
            more = c != EOF;
        } else {
            line += static_cast<char>(c);
        }
    }
    std::fclose(f);
    p.finish();
    // Judged by what this call added, whatever faults held before.
    return faults.size() == before;
}
