/*
 * A linear search of one pattern table turns an announced name into a TerminalKind, and small
 * switches on that kind give its name, render target and key charset. The first matching row wins,
 * and falling off the end of the table gives Bbs. Nothing is kept between calls.
 */
#include "door/terminal_kind.h"

#include "render/bbs_target.h"
#include "render/vt_target.h"

namespace {

struct KindPattern {
    // Must be in upper case: matches() folds the announced name but not the pattern, so a
    // lower-case letter here would never match.
    const char* pattern;  // a trailing '*' matches any rest
    TerminalKind kind;
};

// What telnet clients announce. The BBS names are listed for the reader of
// this table: every name not listed gets the BBS target too.
constexpr KindPattern KindPatterns[] = {
    // VT-style terminals and what runs inside them
    {"XTERM*", TerminalKind::Utf8},
    {"VT100*", TerminalKind::Utf8},
    {"VT102*", TerminalKind::Utf8},
    {"VT220*", TerminalKind::Utf8},
    {"VT320*", TerminalKind::Utf8},
    {"VT420*", TerminalKind::Utf8},
    {"VT520*", TerminalKind::Utf8},
    {"LINUX*", TerminalKind::Utf8},
    {"SCREEN*", TerminalKind::Utf8},
    {"TMUX*", TerminalKind::Utf8},
    {"PUTTY*", TerminalKind::Utf8},
    {"RXVT*", TerminalKind::Utf8},
    {"KONSOLE*", TerminalKind::Utf8},
    {"GNOME*", TerminalKind::Utf8},
    {"ALACRITTY*", TerminalKind::Utf8},
    {"KITTY*", TerminalKind::Utf8},
    {"FOOT*", TerminalKind::Utf8},
    {"WEZTERM*", TerminalKind::Utf8},
    {"MLTERM*", TerminalKind::Utf8},
    {"ST", TerminalKind::Utf8},
    {"ST-*", TerminalKind::Utf8},
    {"ANSI-256COLOR", TerminalKind::Utf8},
    {"ANSI-TRUECOLOR", TerminalKind::Utf8},
    // BBS terminals: CP437 and ANSI-BBS
    {"ANSI", TerminalKind::Bbs},
    {"ANSI-BBS", TerminalKind::Bbs},
    {"PC-ANSI", TerminalKind::Bbs},
    {"PCANSI", TerminalKind::Bbs},
    {"ANSI.SYS", TerminalKind::Bbs},
    {"SYNCTERM*", TerminalKind::Bbs},
    {"CTERM*", TerminalKind::Bbs},
    {"NETRUNNER*", TerminalKind::Bbs},
};

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// "xterm-256color" against "XTERM*": the star is cut, the 14 characters cover the 5 left, and
// those 5 are compared folded. "ST" has no star, so "STX" fails on length.
bool matches(std::string_view pattern, std::string_view name)
{
    const bool prefix = !pattern.empty() && pattern.back() == '*';
    if (prefix)
        pattern.remove_suffix(1);
    // The loop below indexes name by the pattern's length, so a shorter name has to be turned away
    // first.
    if (name.size() < pattern.size() || (!prefix && name.size() != pattern.size()))
        return false;
    for (std::size_t i = 0; i < pattern.size(); ++i)
        if (upper(name[i]) != pattern[i])
            return false;
    return true;
}

}  // namespace

TerminalKind terminalKindOf(std::string_view announced)
{
    for (const KindPattern& p : KindPatterns)
        if (!announced.empty() && matches(p.pattern, announced))
            return p.kind;
    return TerminalKind::Bbs;
}

const char* terminalKindName(TerminalKind kind) { return kind == TerminalKind::Utf8 ? "utf8" : "bbs"; }

// Compares with terminalKindName(), so the two directions cannot drift apart. Case counts here,
// unlike in terminalKindOf(): "UTF8" names nothing. On false, kind keeps its value.
bool terminalKindNamed(std::string_view name, TerminalKind& kind)
{
    for (TerminalKind k : {TerminalKind::Bbs, TerminalKind::Utf8})
        if (name == terminalKindName(k)) {
            kind = k;
            return true;
        }
    return false;
}

TerminalCaps terminalCapsOf(TerminalKind kind)
{
    return kind == TerminalKind::Utf8 ? vtTerminalCaps() : bbsTerminalCaps();
}

// Has to split the kinds as terminalCapsOf() does, or keys would be decoded in another charset
// than the one drawn.
KeyCharset keyCharsetOf(TerminalKind kind) { return kind == TerminalKind::Utf8 ? KeyCharset::Utf8 : KeyCharset::Cp437; }
