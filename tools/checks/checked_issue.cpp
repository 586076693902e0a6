/*
 * Ties the rules for texts, keys and screens to the reading of an issue. loadCheckedIssue hands
 * readIssue an IssueRules, whose overrides pass what they are given on to the matching check. All
 * of them add to the one Faults list and return nothing, so a fault found here does not itself
 * stop the reading. The keys met are remembered inside the object, so each reading needs a fresh
 * one.
 */
#include "tools/checks/checked_issue.h"

#include <map>

#include "tools/checks/menu_keys.h"
#include "tools/checks/screen_rules.h"
#include "tools/checks/text_rules.h"

namespace {

// One index runs over both members, so why needs an entry for each letter in reserved; a missing
// one would be read from beyond the array.
struct KeyRules {
    const char* reserved;    // upper-case letters the reader keeps for itself
    const char* const* why;  // the reason for each, same order
};

const char* const MainMenuWhy[] = {"I quits the reader at once", "Q quits the reader with the closing screens"};
const char* const MenuWhy[] = {"I quits the reader at once", "Q quits the reader with the closing screens",
                               "R goes back from a menu"};
// R is reserved only in the menus below the main one, so the main menu may use it.
const KeyRules MainMenuKeys{"IQ", MainMenuWhy};
const KeyRules MenuKeys{"IQR", MenuWhy};

// Checks one key; adds it to seen (upper case) when it is a fine letter.
void checkKey(const std::string& key, const std::string& what, const KeyRules& rules, int line,
              const std::string& manifest, std::map<char, int>& seen, Faults& faults)
{
    auto fault = [&](const std::string& m) { faults.push_back({manifest, line, 0, m}); };
    if (key.size() != 1 || !((key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= 'a' && key[0] <= 'z'))) {
        fault("the key \"" + key + "\" of " + what + " is not a letter A to Z");
        return;
    }
    // Folded before the reserved test, so that "q" is reported as reserved and not merely as lower
    // case. Taking off 0x20 is enough because only letters get this far: 0x71 becomes 0x51.
    const char upper = key[0] >= 'a' ? static_cast<char>(key[0] - 0x20) : key[0];
    for (int i = 0; rules.reserved[i]; ++i) {
        if (rules.reserved[i] == upper) {
            fault("the key " + key + " of " + what + " is reserved: " + rules.why[i] + " (in either case)");
            return;
        }
    }
    if (key[0] != upper) {
        fault("the key " + key + " of " + what + " must be written as an upper-case letter (" + std::string(1, upper) +
              "); its lower case selects it too");
        // Returns before seen is touched: a key refused for its case does not make a later
        // upper-case one a duplicate.
        return;
    }
    // emplace keeps the entry already there, so a third use of a key still names the line of the
    // first.
    auto [it, fresh] = seen.emplace(upper, line);
    if (!fresh)
        fault("the key " + key + " of " + what + " is already used on line " + std::to_string(it->second));
}

// Every rule, applied as the issue is read: the faults stand in the order the
// manifest names what they are about.
struct IssueRules : IssueReading {
    std::string manifest;
    // The address of a menu's item list serves only as its identity, null standing for the main
    // menu; it must stay the same while that menu's keys are read. Separate maps let two menus use
    // the same letter.
    std::map<const std::vector<PlannedItem>*, std::map<char, int>> seen;  // the keys met, by menu

    void textRead(const PlannedText& t, const std::string& role, TextRules rules, Faults& faults) override
    {
        const TextPlace where{t.path, role};
        switch (rules) {
        case TextRules::Screen: checkScreen(t.text, where, faults); break;
        case TextRules::SavablePage: checkSavablePage(t.text, where, faults); break;
        case TextRules::HelpText: checkHelpText(t.text, where, faults); break;
        }
    }
    void keyMet(const std::string& key, const std::string& what, const std::vector<PlannedItem>* menu, int line,
                Faults& faults) override
    {
        // seen[menu] creates an empty map at the first key of a menu.
        checkKey(key, what, menu ? MenuKeys : MainMenuKeys, line, manifest, seen[menu], faults);
    }
    void everyTextRead(const IssuePlan& issue, Faults& faults) override { checkIssueScreens(issue, faults); }
    void inKeyOrder(const IssuePlan& issue, Faults& faults) override { checkMenuKeys(issue, faults); }
};

}  // namespace

bool loadCheckedIssue(const std::string& manifestPath, IssuePlan& issue, Faults& faults)
{
    IssueRules rules;
    // Set before reading starts, because keyMet puts this path into its faults.
    rules.manifest = manifestPath;
    return readIssue(manifestPath, issue, faults, rules);
}
