/*
 * Turns a place path into the keystrokes that reach it and the name of the place reached. stepsOf
 * cuts the path, placeKeys checks the steps against the issue, and Walk gathers presses and place
 * side by side. A step that does not fit stops the walk, and what was gathered up to then is the
 * result. The key sequences must match what the menus, the pager and the closing screens do with
 * them.
 */
#include "reader/place_keys.h"

#include <algorithm>
#include <vector>

#include "dos/key_codes.h"

namespace {

// The steps are views into path, so its text must outlive them. Empty steps vanish: "#W//A" gives
// W and A.
std::vector<std::string_view> stepsOf(std::string_view path)
{
    if (!path.empty() && path.front() == '#')
        path.remove_prefix(1);
    std::vector<std::string_view> steps;
    while (!path.empty()) {
        const std::size_t slash = std::min(path.find('/'), path.size());
        if (slash > 0)
            steps.push_back(path.substr(0, slash));
        path.remove_prefix(std::min(slash + 1, path.size()));
    }
    return steps;
}

// A number of a screen or a page, 1 and up without a leading zero; 0 when
// the step is none. Large numbers stop growing at most, so no step can
// overflow.
int numberOf(std::string_view step, int most)
{
    if (step.empty() || step.front() == '0')
        return 0;
    int n = 0;
    for (const char c : step) {
        if (c < '0' || c > '9')
            return 0;
        // With most 3, "25" goes to 2, then 25 is capped to 3; a later non-digit still makes the
        // whole step 0.
        n = std::min(most, n * 10 + (c - '0'));
    }
    return n;
}

bool isLetter(std::string_view step)
{
    return step.size() == 1 && ((step[0] >= 'A' && step[0] <= 'Z') || (step[0] >= 'a' && step[0] <= 'z'));
}

// What the path has reached so far, for what its next step may be.
enum class At { Menu, Article, Page, Screen };

class Walk {
public:
    PlaceKeys keys;
    void press(char c) { keys.presses.push_back(c); }
    void extended(std::uint8_t scan)
    {
        // The 0 byte is part of the data, so presses must be read by its length, not as a C
        // string.
        keys.presses.push_back(static_cast<char>(key::ExtendedKey));
        keys.presses.push_back(static_cast<char>(scan));
    }
    void name(std::string_view step)
    {
        if (!keys.place.empty())
            keys.place += '/';
        keys.place += step;
    }
};

}  // namespace

PlaceKeys placeKeys(const Issue& issue, std::string_view path)
{
    const std::vector<std::string_view> steps = stepsOf(path);
    Walk w;
    if (steps.empty())
        return w.keys;
    // a screen outside the menus: its number, 1 where it gives none
    auto screenNumber = [&](int count) {
        // Too high a number becomes the last screen: "intro/9" stops at intro/2, while "intro/x"
        // falls back to 1.
        const int n = steps.size() > 1 ? numberOf(steps[1], count) : 0;
        return std::to_string(n > 0 ? n : 1);
    };
    if (steps[0] == "intro") {
        w.keys.stopAt = w.keys.place = "intro/" + screenNumber(2);
        return w.keys;
    }
    if (steps[0] == "closing") {
        const std::string n = screenNumber(3);
        // "closing/3" becomes Q and two spaces, one for each screen passed.
        w.press('Q');
        for (int i = std::stoi(n); i > 1; --i)
            w.press(' ');
        w.keys.place = "closing/" + n;
        return w.keys;
    }
    if (steps[0] == "help") {
        w.extended(scan::F1);
        w.name("help");
        return w.keys;
    }
    const Section* section = isLetter(steps[0]) ? findSection(issue, steps[0][0]) : nullptr;
    if (!section)
        return w.keys;
    w.press(section->key);
    w.name(std::string_view(&section->key, 1));
    At at = section->kind == ArticleSection ? At::Article : At::Menu;
    const Menu* menu = section->menu;
    const Article* article = section->article;
    for (std::size_t i = 1; i < steps.size() && at != At::Screen; ++i) {
        const std::string_view step = steps[i];
        if (step == "help") {
            w.extended(scan::F1);
            w.name("help");
            break;
        }
        if (at == At::Article) {
            const int page = numberOf(step, article->pageCount);
            if (page == 0)
                break;
            // Page 3 takes two PgDn presses; page 1 takes none and adds no number, as in publish()
            // of place_tracking.cpp.
            for (int p = 1; p < page; ++p)
                w.extended(scan::PgDn);
            if (page > 1)
                w.name(std::to_string(page));
            at = At::Page;
            continue;
        }
        // After a page number only "help" is accepted, so anything else ends here; menu is read
        // only while at is Menu.
        const MenuItem* item = at == At::Menu && isLetter(step) ? findItem(*menu, step[0]) : nullptr;
        if (!item)
            break;
        w.press(item->key);
        w.name(std::string_view(&item->key, 1));
        if (item->kind == ArticleItem) {
            at = At::Article;
            article = item->article;
        } else if (item->kind == SubmenuItem) {
            menu = item->submenu;
        } else {
            at = At::Screen;  // any key takes it down: nothing follows
        }
    }
    return w.keys;
}
