#include "tools/issue/text_fields.h"

#include <algorithm>
#include <string_view>

#include "tools/base/utf8.h"

namespace {

constexpr char Dot = '\xFA';
constexpr int MostColumns = 80;

// One field name and the manifest entry it shows (none for the made ones).
struct FieldName {
    const char* name;
    std::string Masthead::*entry;
    const char* example;  // how the manifest gives it
};

const FieldName Fields[] = {
    {"title", &Masthead::title, "title \"Brisquell Magazine\""},
    {"volume", &Masthead::volume, "volume 3"},
    {"number", &Masthead::number, "number 7"},
    {"date", &Masthead::date, "date \"July 1993\""},
    {"publisher", &Masthead::publisher, "publisher \"Brisquell Press, Tallowick\""},
    {"masthead", nullptr, nullptr},
    {"braces", nullptr, nullptr},
};

const char FieldList[] = "{{title}}, {{volume}}, {{number}}, {{date}}, {{publisher}}, {{masthead}} and {{braces}}";

// What a field between its braces asks for.
struct FieldForm {
    enum Kind { Value, OpenSpan, CloseSpan, Wrong } kind = Wrong;
    std::string name;
    int width = 0;  // the room's columns; 0: as wide as the value
    bool centred = false;
    std::string why;  // Wrong
};

bool readWidth(const std::string& s, int& width)
{
    if (s.empty() || s.size() > 3 || s[0] == '0')
        return false;
    width = 0;
    for (const char c : s) {
        if (c < '0' || c > '9')
            return false;
        width = width * 10 + (c - '0');
    }
    return width <= MostColumns;
}

FieldForm readForm(const std::string& inside)
{
    FieldForm f;
    if (inside == "/") {
        f.kind = FieldForm::CloseSpan;
        return f;
    }
    const std::string roomWhy = "a room is 1 to " + std::to_string(MostColumns) + " columns, as {{date:9}} or {{^40}}";
    if (!inside.empty() && inside[0] == '^') {
        if (!readWidth(inside.substr(1), f.width)) {
            f.why = "{{" + inside + "}} is no room: " + roomWhy;
            return f;
        }
        f.kind = FieldForm::OpenSpan;
        f.centred = true;
        return f;
    }
    const std::size_t colon = inside.find(':');
    f.name = inside.substr(0, colon);
    if (colon != std::string::npos) {
        std::string w = inside.substr(colon + 1);
        f.centred = !w.empty() && w[0] == '^';
        if (f.centred)
            w.erase(0, 1);
        if (!readWidth(w, f.width)) {
            f.why = "the room of {{" + inside + "}} is not a number of columns: " + roomWhy;
            return f;
        }
    }
    f.kind = FieldForm::Value;
    return f;
}

// The columns text takes on the screen: its bytes but those of escape sequences.
int columnsOf(const std::string& text)
{
    int n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\x1b') {
            ++n;
            continue;
        }
        while (i + 1 < text.size() &&
               !((text[i + 1] >= 'A' && text[i + 1] <= 'Z') || (text[i + 1] >= 'a' && text[i + 1] <= 'z')))
            ++i;
        ++i;  // the final letter
    }
    return n;
}

// True when text holds an escape sequence that is not a colour (ends in 'm').
bool movesCursor(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\x1b')
            continue;
        std::size_t j = i + 1;
        while (j < text.size() && !((text[j] >= 'A' && text[j] <= 'Z') || (text[j] >= 'a' && text[j] <= 'z')))
            ++j;
        if (j >= text.size() || text[j] != 'm')
            return true;
        i = j;
    }
    return false;
}

std::string left(int n) { return "\x1b[" + std::to_string(n) + "D"; }

// content, which takes columns on the screen, in a room of width columns.
// more: bytes follow on the line, whose columns the room keeps.
std::string inRoom(const std::string& content, int columns, int width, bool centred, bool picture, bool more)
{
    if (columns <= width) {
        const int before = centred ? (width - columns) / 2 : 0;
        return std::string(static_cast<std::size_t>(before), ' ') + content +
               std::string(static_cast<std::size_t>(width - columns - before), ' ');
    }
    if (!picture)
        return content;
    const int over = columns - width;
    const int before = centred ? (over + 1) / 2 : 0;
    const int after = over - before;
    return (before > 0 ? left(before) : "") + content + (after > 0 && more ? left(after) : "");
}

bool printableAscii(const std::string& s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// The filling of one text's fields from the masthead, its faults collected.
class FieldFilling {
public:
    FieldFilling(const Masthead& m, bool picture, const std::string& file, Faults& faults)
        : masthead_(m), picture_(picture), file_(file), faults_(faults)
    {}

    std::string fill(const std::string& text)
    {
        for (std::size_t i = 0; i < text.size();) {
            const char c = text[i];
            if (c == '\n') {
                closeLine();
                out() += c;
                ++line_;
                lineStart_ = ++i;
                continue;
            }
            if (c != '{' || i + 1 >= text.size() || text[i + 1] != '{') {
                out() += c;
                ++i;
                continue;
            }
            i = field(text, i);
        }
        closeLine();
        return out_;
    }

private:
    std::string& out() { return inSpan_ ? span_ : out_; }

    void fault(std::size_t at, const std::string& message)
    {
        faults_.push_back({file_, line_, static_cast<int>(at - lineStart_) + 1, message});
    }

    // A centred text still open at the end of its line: a fault, and its bytes as written.
    void closeLine()
    {
        if (!inSpan_)
            return;
        inSpan_ = false;
        faults_.push_back(
            {file_, line_, spanColumn_, "the centred text opened here is not closed with {{/}} on its line"});
        out_ += spanOpening_ + span_;
        span_.clear();
    }

    // The value of a field by name; false, with a fault at `at`, when there is none.
    bool value(const std::string& name, std::size_t at, std::string& v)
    {
        const FieldName* known = nullptr;
        for (const FieldName& f : Fields)
            if (name == f.name)
                known = &f;
        if (!known) {
            fault(at, "\"{{" + name + "}}\" is not a field: the fields are " + FieldList);
            return false;
        }
        if (name == "braces") {
            v = "{{";
            return true;
        }
        if (known->entry) {
            v = masthead_.*(known->entry);
            if (v.empty()) {
                fault(at, "the field {{" + name + "}} shows the manifest's \"" + name +
                              "\" entry, which the manifest does not give (e.g. " + known->example + ")");
                return false;
            }
            if (!printableAscii(v)) {
                fault(at, "the field {{" + name + "}} shows the manifest's \"" + name + "\" entry, \"" +
                              printableText(v) + "\", which is not printable ASCII: mend it in the manifest");
                return false;
            }
            v = cp437FromUtf8(v);
            return true;
        }
        std::string missing;
        for (const FieldName& f : Fields) {
            if (f.entry && f.entry != &Masthead::publisher && (masthead_.*(f.entry)).empty())
                missing += std::string(missing.empty() ? "" : ", ") + f.name;
        }
        for (const FieldName& f : Fields)
            if (f.entry && f.entry != &Masthead::publisher && !printableAscii(masthead_.*(f.entry)))
                missing += std::string(missing.empty() ? "" : ", ") + "a printable ASCII " + f.name;
        if (!missing.empty()) {
            fault(at, "the field {{masthead}} is made of the manifest's title, volume, number and date; it does not "
                      "give " +
                          missing);
            return false;
        }
        v = mastheadLine(cp437FromUtf8(masthead_.title), masthead_.volume, masthead_.number,
                         cp437FromUtf8(masthead_.date));
        return true;
    }

    // The field at `at` ("{{" ...); returns where the text goes on after it.
    // The "}}" that closes a field opened at `at`, on its line; npos for none.
    // Each line's end is found once, and each search for "}}" starts where
    // the last one did not find it, so a text is read through once however
    // many fields it holds.
    std::size_t closeOf(const std::string& text, std::size_t at)
    {
        if (!lineKnown_ || lineOf_ != lineStart_) {
            lineKnown_ = true;
            lineOf_ = lineStart_;
            lineEnd_ = std::min(text.find('\n', lineStart_), text.size());
            searchedFrom_ = lineEnd_;
            closeAt_ = std::string::npos;
        }
        const std::size_t from = at + 2;
        if (from >= searchedFrom_ && closeAt_ == std::string::npos)
            return std::string::npos;  // none from an earlier place to the line's end
        if (closeAt_ != std::string::npos && closeAt_ >= from && searchedFrom_ <= from)
            return closeAt_;
        searchedFrom_ = from;
        closeAt_ = std::string_view(text.data(), lineEnd_).find("}}", from);
        return closeAt_;
    }

    std::size_t field(const std::string& text, std::size_t at)
    {
        const std::size_t close = closeOf(text, at);
        if (close == std::string::npos) {
            fault(at, "a field opened with {{ is not closed with }} on its line (a text that shows two braces writes "
                      "{{braces}})");
            out() += "{{";
            return at + 2;
        }
        const std::size_t next = close + 2;
        const std::string written = text.substr(at, next - at);
        const FieldForm form = readForm(text.substr(at + 2, close - at - 2));
        const bool more = next < text.size() && text[next] != '\n';
        switch (form.kind) {
        case FieldForm::Wrong:
            fault(at, form.why);
            out() += written;
            break;
        case FieldForm::OpenSpan:
            if (inSpan_) {
                fault(at, "a centred text is open already (since column " + std::to_string(spanColumn_) +
                              "); close it with {{/}} first");
                out() += written;
                break;
            }
            inSpan_ = true;
            spanWidth_ = form.width;
            spanColumn_ = static_cast<int>(at - lineStart_) + 1;
            spanOpening_ = written;
            break;
        case FieldForm::CloseSpan:
            if (!inSpan_) {
                fault(at, "{{/}} closes a centred text, but none is open on this line");
                out() += written;
                break;
            }
            inSpan_ = false;
            if (movesCursor(span_)) {
                faults_.push_back({file_, line_, spanColumn_,
                                   "a centred text holds colours and text only: a cursor move in it would leave "
                                   "its room"});
                out_ += spanOpening_ + span_ + written;
            } else {
                out_ += inRoom(span_, columnsOf(span_), spanWidth_, true, picture_, more);
            }
            span_.clear();
            break;
        case FieldForm::Value: {
            if (inSpan_ && form.width > 0) {
                fault(at, "a field inside a centred text takes no room of its own: write {{" + form.name + "}}");
                out() += written;
                break;
            }
            std::string v;
            if (!value(form.name, at, v)) {
                out() += written;
                break;
            }
            const int columns = static_cast<int>(v.size());
            out() += form.width > 0 ? inRoom(v, columns, form.width, form.centred, picture_, more) : v;
            break;
        }
        }
        return next;
    }

    const Masthead& masthead_;
    bool picture_;
    const std::string& file_;
    Faults& faults_;
    std::string out_;
    int line_ = 1;
    std::size_t lineStart_ = 0;
    bool inSpan_ = false;
    std::string span_;         // the centred text's bytes so far, filled
    std::string spanOpening_;  // its opening as written
    int spanWidth_ = 0;
    int spanColumn_ = 0;
    bool lineKnown_ = false;  // lineEnd_ is known for the line at lineOf_
    std::size_t lineOf_ = 0;
    std::size_t lineEnd_ = 0;
    std::size_t searchedFrom_ = 0;  // the last search for "}}" on the line began here...
    std::size_t closeAt_ = 0;       // ...and found it here (npos: to the line's end, none)
};

}  // namespace

std::string mastheadLine(const std::string& title, const std::string& volume, const std::string& number,
                         const std::string& date)
{
    const std::string sep = std::string("  ") + Dot + "  ";
    return title + sep + "Volume " + volume + ", Number " + number + sep + date;
}

std::string fillFields(const std::string& text, const Masthead& masthead, bool picture, const std::string& file,
                       Faults& faults)
{
    if (text.find("{{") == std::string::npos)
        return text;
    return FieldFilling(masthead, picture, file, faults).fill(text);
}

TextFile loadIssueText(const std::string& path, const Masthead& masthead, bool picture, Faults& faults)
{
    TextFile t = readTextFile(path);
    if (t.found)
        t.bytes = fillFields(t.bytes, masthead, picture, path, faults);
    return t;
}
