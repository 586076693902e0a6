// The reader's place at each wait for a key: the path of keys from the main
// menu to the screen on show (reader/place_tracking.h), for walks through every
// kind of screen. The place is what the console's side was told last, and
// the reader's own account of it (placeText, which --at and the kit's
// preview read) says the same.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "dos/console.h"
#include "dos/key_codes.h"
#include "reader/main_menu.h"
#include "reader/place_tracking.h"
#include "support/issue_views.h"
#include "support/run_reader.h"
#include "support/scripted_keys.h"

namespace {

// One press: its DOS codes.
using Codes = std::vector<int>;
const Codes F1{0, scan::F1}, F2{0, scan::F2}, PgDn{0, scan::PgDn}, PgUp{0, scan::PgUp}, Home{0, scan::Home},
    End{0, scan::End}, Esc{key::Esc}, Space{' '}, Enter{13};
Codes k(char c) { return {static_cast<unsigned char>(c)}; }

// The side as the page's side hears of the place.
class PlaceHeard final : public ConsoleSide {
public:
    void placeChanged(const char* place) override { last = place; }
    std::string last;
};
PlaceHeard heard;

// Hands out the presses and writes the place down a pipe, one line per
// wait for a fresh press.
class PlaceRecorder final : public ScriptedKeys {
public:
    PlaceRecorder(const std::vector<Codes>& presses, int fd) : fd_(fd)
    {
        for (const Codes& p : presses)
            for (std::size_t i = 0; i < p.size(); ++i)
                key(p[i], i > 0);
    }
    int next() override
    {
        if (!pending()) {
            std::string line = heard.last + "\n";
            if (heard.last != placeText())
                line = "told the side " + heard.last + ", placeText " + placeText() + "\n";
            if (::write(fd_, line.data(), line.size()) < 0)
                return KeyEndOfInput;
        }
        return ScriptedKeys::next();
    }

private:
    int fd_;
};

std::vector<std::string> placesAtWaits(const std::vector<Codes>& presses)
{
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    PlaceRecorder keys{presses, fds[1]};
    const RunResult run = runInChild(keys, [] {
        console().setup.side = &heard;
        char name[] = "brisquell";
        char* argv[] = {name, nullptr};
        runMainMenu(1, argv);
    });
    ::close(fds[1]);
    EXPECT_EQ(run.status, 0);
    std::vector<std::string> places;
    std::string line;
    for (char c : readAll(fds[0])) {
        if (c == '\n') {
            places.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    ::close(fds[0]);
    return places;
}

struct Step {
    Codes press;        // pressed at this wait
    std::string after;  // the place at the next wait
};

struct Walk {
    const char* name;
    std::vector<Step> steps;
};

char lower(char c) { return static_cast<char>(c - 'A' + 'a'); }
std::string key(char c) { return std::string(1, c); }
// The place of an item's page: the first page's is the item's own.
std::string page(const Place& p, int n)
{
    const std::string at = key(p.section->key) + "/" + key(p.item->key);
    return n == 1 ? at : at + "/" + std::to_string(n);
}

// The walks, each through the issue built in: its keys and page counts.
std::vector<Walk> walks()
{
    const Place paged = firstItem(ArticleItem, 3);
    const int last = paged.item->article->pageCount;
    const std::string pagedMenu = key(paged.section->key);
    const Place two = firstItem(ArticleItem, 2);
    const std::string twoMenu = key(two.section->key);
    const int twoLast = two.item->article->pageCount;
    const Section& single = firstArticleSection();
    const std::string singleAt = key(single.key);
    // Down from the single article's first page: its second page, or out
    // past its last.
    const std::string singleDown = single.article->pageCount >= 2 ? singleAt + "/2" : "";
    const Place screen = firstItem(ScreenItem);
    const Place submenu = firstItem(SubmenuItem);
    const std::string subMenu = key(submenu.section->key);
    const Menu& inner = *submenu.item->submenu;
    const MenuItem& innerItem = inner.items[inner.itemCount > 1 ? 1 : 0];
    const std::string subAt = subMenu + "/" + key(submenu.item->key);
    const Place saved = savableArticle(2);
    const std::string savedMenu = key(saved.section->key);

    std::vector<Walk> out = {
        {"intro, main menu, an article paged every way, back out",
         {{Space, "intro/2"},
          {Space, ""},
          {k(lower(paged.section->key)), pagedMenu},
          {k(paged.item->key), page(paged, 1)},
          {PgDn, page(paged, 2)},
          {k('d'), page(paged, 3)},
          {End, page(paged, last)},
          {PgUp, page(paged, last - 1)},
          {Home, page(paged, 1)},
          {k('L'), page(paged, last)},
          {k('u'), page(paged, last - 1)},
          {k('b'), page(paged, 1)},
          {Esc, pagedMenu},
          {Esc, ""}}},
        {"past the last page leaves the article; a single-article section",
         {{Space, "intro/2"},
          {Space, ""},
          {k(two.section->key), twoMenu},
          {k(two.item->key), page(two, 1)},
          {End, page(two, twoLast)},
          {PgDn, twoMenu},
          {k('r'), ""},
          {k(single.key), singleAt},
          {PgDn, singleDown}}},
        {"help popups over menus and pages",
         {{Space, "intro/2"},
          {Space, ""},
          {F1, "help"},
          {k('x'), ""},
          {k(two.section->key), twoMenu},
          {F1, twoMenu + "/help"},
          {Esc, twoMenu},
          {k(two.item->key), page(two, 1)},
          {PgDn, page(two, 2)},
          {F1, page(two, 2) + "/help"},
          {k('q'), page(two, 2)}}},
        {"single screens and the submenu",
         {{Space, "intro/2"},
          {Space, ""},
          {k(screen.section->key), key(screen.section->key)},
          {k(screen.item->key), page(screen, 1)},
          {k('x'), key(screen.section->key)},
          {Esc, ""},
          {k(submenu.section->key), subMenu},
          {k(submenu.item->key), subAt},
          {k(innerItem.key), subAt + "/" + key(innerItem.key)},
          {Esc, subAt},
          {k('R'), subMenu}}},
        {"a dialog and a message leave the place as it was; a save shows the first page",
         {{Space, "intro/2"}, {Space, ""}, {k(single.key), singleAt}}},
        {"the closing screens",
         {{Space, "intro/2"},
          {Space, ""},
          {k(firstMenuSection().key), key(firstMenuSection().key)},
          {k('q'), "closing/1"},
          {Enter, "closing/2"},
          {Space, "closing/3"}}},
    };
    // the single article: on, when it has a second page, and out
    std::vector<Step>& more = out[1].steps;
    if (single.article->pageCount >= 2)
        more.push_back({Esc, ""});
    // the submenu's section: an item of its own beside the submenu, if it has one
    for (int i = 0; i < submenu.menu().itemCount; ++i) {
        const MenuItem& it = submenu.menu().items[i];
        if (it.kind != SubmenuItem) {
            out[3].steps.push_back({k(it.key), subMenu + "/" + key(it.key)});
            break;
        }
    }
    // the message over the single article's page, then the save dialog
    std::vector<Step>& dialog = out[4].steps;
    const std::string messageAt = single.article->pageCount >= 2 ? singleAt + "/2" : singleAt;
    if (single.article->pageCount >= 2)
        dialog.push_back({PgDn, messageAt});
    for (const Step& s : std::vector<Step>{{F2, messageAt},
                                           {Space, singleAt},
                                           {Esc, ""},
                                           {k(saved.section->key), savedMenu},
                                           {k(saved.item->key), page(saved, 1)},
                                           {PgDn, page(saved, 2)},
                                           {F2, page(saved, 2)},
                                           {Esc, savedMenu}})
        dialog.push_back(s);
    return out;
}

TEST(PlacePath, FollowsTheReaderAtEveryKeyWait)
{
    for (const Walk& walk : walks()) {
        std::vector<Codes> presses;
        std::vector<std::string> want{"intro/1"};
        for (const Step& s : walk.steps) {
            presses.push_back(s.press);
            want.push_back(s.after);
        }
        EXPECT_EQ(placesAtWaits(presses), want) << walk.name;
    }
}

}  // namespace
