// The choice of a caller's target from the terminal type its telnet client
// announces, and the names --terminal and the log use for the kinds.
#include <gtest/gtest.h>

#include <string>

#include "door/terminal_kind.h"
#include "render/bbs_target.h"

namespace {

// Checks three things about the caller's terminal kind: which kind an announced type gives, how
// kinds and their names convert both ways, and which capabilities each kind carries. The table
// falls back to Bbs for an empty or unknown type, so Utf8 has to be earned by a recognised name.
// The first test compares kinds by name, so it can tell them apart only while the names differ,
// which the second test pins down.
TEST(TerminalKind, AnnouncedTypeToTarget)
{
    // Near misses matter as much as matches: "ST" and "ST-256COLOR" give Utf8 but "STERM" gives
    // Bbs, so testing only for a leading "ST" would fail here.
    const struct {
        const char* announced;
        TerminalKind kind;
    } cases[] = {
        // VT and xterm kinds, with their variants, in either case
        {"XTERM", TerminalKind::Utf8},
        {"xterm-256color", TerminalKind::Utf8},
        {"XTERM-KITTY", TerminalKind::Utf8},
        {"VT100", TerminalKind::Utf8},
        {"vt102", TerminalKind::Utf8},
        {"VT220", TerminalKind::Utf8},
        {"VT220-8BIT", TerminalKind::Utf8},
        {"LINUX", TerminalKind::Utf8},
        {"SCREEN", TerminalKind::Utf8},
        {"screen.xterm-256color", TerminalKind::Utf8},
        {"TMUX-256COLOR", TerminalKind::Utf8},
        {"PUTTY", TerminalKind::Utf8},
        {"putty-256color", TerminalKind::Utf8},
        {"RXVT-UNICODE", TerminalKind::Utf8},
        {"ST", TerminalKind::Utf8},
        {"ST-256COLOR", TerminalKind::Utf8},
        {"ANSI-256COLOR", TerminalKind::Utf8},
        {"ANSI-TRUECOLOR", TerminalKind::Utf8},
        // BBS terminals
        {"ANSI", TerminalKind::Bbs},
        {"ansi", TerminalKind::Bbs},
        {"ANSI-BBS", TerminalKind::Bbs},
        {"PC-ANSI", TerminalKind::Bbs},
        {"SYNCTERM", TerminalKind::Bbs},
        {"syncterm", TerminalKind::Bbs},
        {"CTERM", TerminalKind::Bbs},
        {"NETRUNNER", TerminalKind::Bbs},
        // a whole name is not a prefix, and a prefix needs its whole start
        {"ANSI-256", TerminalKind::Bbs},
        {"STERM", TerminalKind::Bbs},
        {"VT10", TerminalKind::Bbs},
        {"XTER", TerminalKind::Bbs},
        {"MY-XTERM", TerminalKind::Bbs},
        // none, or not known
        {"", TerminalKind::Bbs},
        {"DUMB", TerminalKind::Bbs},
        {"UNKNOWN", TerminalKind::Bbs},
    };
    // Comparing names makes a failure print "bbs" or "utf8"; the std::string makes it compare
    // text, not pointers.
    for (const auto& c : cases)
        EXPECT_EQ(terminalKindName(terminalKindOf(c.announced)), std::string(terminalKindName(c.kind)))
            << '"' << c.announced << '"';
}

TEST(TerminalKind, NamesBothWays)
{
    for (TerminalKind k : {TerminalKind::Bbs, TerminalKind::Utf8}) {
        // Starts as the opposite kind, so a lookup that returns true without storing its result
        // fails: for Bbs, back begins as Utf8.
        TerminalKind back = k == TerminalKind::Bbs ? TerminalKind::Utf8 : TerminalKind::Bbs;
        EXPECT_TRUE(terminalKindNamed(terminalKindName(k), back));
        EXPECT_EQ(back, k);
    }
    // The round trip would still pass if a spelling changed on both sides; these literals fix the
    // spellings themselves.
    EXPECT_STREQ(terminalKindName(TerminalKind::Bbs), "bbs");
    EXPECT_STREQ(terminalKindName(TerminalKind::Utf8), "utf8");
    TerminalKind k = TerminalKind::Bbs;
    // Names match exactly: upper case, a hyphen or a trailing space is enough to be refused.
    for (const char* bad : {"", "BBS", "utf-8", "vt", "utf8 "})
        EXPECT_FALSE(terminalKindNamed(bad, k)) << bad;
}

TEST(TerminalKind, TargetsAreTheRenderersOwn)
{
    const TerminalCaps bbs = terminalCapsOf(TerminalKind::Bbs), vt = terminalCapsOf(TerminalKind::Utf8);
    EXPECT_FALSE(bbs.utf8);
    EXPECT_EQ(bbs.depth, ColourDepth::AnsiBbs);
    // Compares addresses, so an equal copy of the table would not pass.
    EXPECT_EQ(bbs.byteGlyphs, Cp437ForBbs.data());
    EXPECT_TRUE(vt.utf8);
    EXPECT_EQ(vt.depth, ColourDepth::Basic) << "the sixteen colours";
    EXPECT_FALSE(vt.wrapsAtOnce) << "auto-wrap off";
    EXPECT_FALSE(vt.wideAmbiguous);
}

}  // namespace
