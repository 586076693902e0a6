/*
 * Turns a slash-separated address such as W/A/3 into the key codes that lead there from the main
 * menu. The address is split into steps, and each step is checked against the issue's sections,
 * menus and articles before its keys are added. The intro and closing screens are handled apart,
 * ahead of the menu walk. The first step that doesn't fit ends the walk with a message, and the
 * keys and place gathered up to then stay in the result.
 */
#include "tools/address_keys.h"

#include "dos/key_codes.h"

namespace {

std::vector<std::string> stepsOf(const std::string& address)
{
    std::vector<std::string> steps;
    std::string step;
    // The added slash flushes the last step; empty steps are dropped, so "/W//A/" gives W and A.
    for (char c : address + "/") {
        if (c != '/') {
            step += c;
        } else if (!step.empty()) {
            steps.push_back(step);
            step.clear();
        }
    }
    return steps;
}

// 1 to 9999 without a leading zero, else 0.
int numberOf(const std::string& s)
{
    // The four-character limit also keeps the sum below from overflowing.
    if (s.empty() || s.size() > 4 || s[0] == '0')
        return 0;
    int n = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

int letterOf(const std::string& s)
{
    // Zero means "not a letter"; lower case is folded to upper, so w and W are the same step.
    if (s.size() != 1)
        return 0;
    const char c = s[0];
    if (c >= 'a' && c <= 'z')
        return c - 0x20;
    return c >= 'A' && c <= 'Z' ? c : 0;
}

void extended(std::vector<int>& keys, int code)
{
    // One press takes two entries, the prefix first.
    keys.push_back(key::ExtendedKey);
    keys.push_back(code);
}

std::string joined(const std::string& place, const std::string& step)
{
    return place.empty() ? step : place + "/" + step;
}

}  // namespace

AddressWalk walkToAddress(const Issue& issue, const std::string& address)
{
    AddressWalk w;
    const std::vector<std::string> steps = stepsOf(address);
    // Returns a copy of the walk so far with the reason filled in.
    const auto lacks = [&](const std::string& what) {
        w.lacking = what;
        return w;
    };
    if (!steps.empty() && (steps[0] == "intro" || steps[0] == "closing")) {
        const bool intro = steps[0] == "intro";
        const int count = intro ? 2 : 3;
        // A malformed number comes back as 0 and fails the range check below; a bare "intro" means
        // screen 1.
        const int n = steps.size() > 1 ? numberOf(steps[1]) : 1;
        if (n < 1 || n > count || steps.size() > 2)
            return lacks("\"" + address + "\" is not a screen of the issue: " + steps[0] + "/1 to " + steps[0] + "/" +
                         std::to_string(count));
        if (intro) {
            w.introsToPass = n - 1;
        } else {
            // closing/3 becomes Q, space, space, while an intro screen adds no keys, only a count
            // of intros to pass.
            w.keys.push_back('Q');
            for (int i = 1; i < n; ++i)
                w.keys.push_back(' ');
        }
        w.reached = steps[0] + "/" + std::to_string(n);
        return w;
    }

    const Menu* menu = nullptr;        // the menu on show, when one is
    const Article* article = nullptr;  // the article on show, when one is
    int page = 1;
    std::string base;  // the place of the item on show, without its page
    bool top = true;   // the main menu is on show
    for (const std::string& step : steps) {
        if (step == "help") {
            if (!top && !menu && !article)
                return lacks("a single screen has no help (\"" + step + "\" after " + w.reached + ")");
            extended(w.keys, scan::F1);
            w.reached = joined(w.reached, "help");
            // Compares addresses, not text, so "help/help" is refused at its first step.
            if (&step != &steps.back())
                return lacks("nothing follows the help popup (\"" + address + "\")");
            return w;
        }
        if (const int n = numberOf(step)) {
            if (!article)
                return lacks("\"" + step + "\": " + (w.reached.empty() ? "the main menu" : w.reached) +
                             " is not an article, it has no pages");
            // Pages only go forward: A/3/2 is refused, while A/2/4 pages down once, then twice
            // more.
            if (n < page || n > article->pageCount)
                return lacks("page " + step + " of " + base + ", which has " + std::to_string(article->pageCount) +
                             " page" + (article->pageCount == 1 ? "" : "s"));
            for (; page < n; ++page)
                extended(w.keys, scan::PgDn);
            w.reached = n > 1 ? base + "/" + step : base;
            continue;
        }
        const int letter = letterOf(step);
        if (letter == 0)
            return lacks("\"" + step + "\" is not a step of an address (a key, a page number or help)");
        if (top) {
            const Section* s = findSection(issue, letter);
            if (!s)
                return lacks("the main menu has no section " + std::string(1, static_cast<char>(letter)));
            top = false;
            // At most one of menu and article is set; with both null the item is a single screen,
            // which takes no further step.
            menu = s->kind == MenuSection ? s->menu : nullptr;
            article = s->kind == ArticleSection ? s->article : nullptr;
        } else if (menu && letter != 'R' && letter != 'I' && letter != 'Q' && findItem(*menu, letter)) {
            const MenuItem& it = *findItem(*menu, letter);
            menu = it.kind == SubmenuItem ? it.submenu : nullptr;
            article = it.kind == ArticleItem ? it.article : nullptr;
        } else {
            return lacks(w.reached + " has no item " + std::string(1, static_cast<char>(letter)));
        }
        // Each newly opened item starts at page 1, whatever page was reached before.
        page = 1;
        w.keys.push_back(letter);
        base = joined(base, std::string(1, static_cast<char>(letter)));
        w.reached = base;
    }
    return w;
}
