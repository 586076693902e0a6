/*
 * Copies an issue plan into the plain linked structures of the content model. Maker puts strings,
 * tables, articles and menus into the deques of a LoadedIssue and hands out pointers to them,
 * working from the inside outwards, so that a menu or section is made after what it points to.
 * Texts and titles are copied, so the plan need not outlive the result.
 */
#include "tools/issue/loaded_issue.h"

namespace {

class Maker {
public:
    explicit Maker(LoadedIssue& out) : out_(out) {}

    // The pointer stays good because a deque does not move its elements when it grows at the end,
    // and the stored string is not changed afterwards.
    ScreenText text(const PlannedText& t) { return out_.texts.emplace_back(t.text).c_str(); }

    const Article* article(const PlannedArticle& a, bool savable)
    {
        std::vector<ScreenText>& pages = out_.pageTables.emplace_back();
        for (const PlannedText& p : a.pages)
            pages.push_back(text(p));
        // data() is taken after the last push, since a growing vector moves its elements. The
        // plan's page numbers end at 32767, so the size fits std::int16_t.
        return &out_.articles.emplace_back(Article{pages.data(), static_cast<std::int16_t>(pages.size()), savable});
    }

    const Menu* menu(const PlannedText& picture, const std::vector<PlannedItem>& items)
    {
        std::vector<MenuItem>& table = out_.itemTables.emplace_back();
        for (const PlannedItem& it : items) {
            // A key is cut to its first character.
            MenuItem m{it.key.empty() ? '?' : it.key[0], ScreenItem, nullptr, nullptr, nullptr};
            switch (it.kind) {
            case PlannedItemKind::Article:
                m.kind = ArticleItem;
                m.article = article(it.article, true);
                break;
            case PlannedItemKind::Screen: m.screen = text(it.screen); break;
            case PlannedItemKind::Submenu:
                m.kind = SubmenuItem;
                // The recursion adds tables to itemTables, yet the reference table above stays
                // valid, as it names a deque element.
                m.submenu = menu(it.screen, it.items);
                break;
            }
            table.push_back(m);
        }
        return &out_.menus.emplace_back(Menu{text(picture), table.data(), static_cast<int>(table.size())});
    }

private:
    LoadedIssue& out_;
};

}  // namespace

std::unique_ptr<LoadedIssue> loadedIssueOf(const IssuePlan& plan)
{
    auto out = std::make_unique<LoadedIssue>();
    Maker make(*out);
    Issue& issue = out->issue;
    for (std::size_t i = 0; i < 2 && i < plan.intros.size(); ++i)
        issue.introScreens[i] = make.text(plan.intros[i]);
    issue.mainMenuScreen = make.text(plan.mainMenu);
    issue.menuHelpText = make.text(plan.menuHelp);
    issue.articleHelpText = make.text(plan.articleHelp);
    for (std::size_t i = 0; i < 3 && i < plan.closings.size(); ++i)
        issue.closingScreens[i] = make.text(plan.closings[i]);
    for (const PlannedSection& s : plan.sections) {
        Section section{s.key.empty() ? '?' : s.key[0], out->texts.emplace_back(s.title).c_str(),
                        s.isArticle ? ArticleSection : MenuSection, nullptr, nullptr};
        if (s.isArticle)
            section.article = make.article(s.article, false);
        else
            section.menu = make.menu(s.menuPicture, s.items);
        out->sections.push_back(section);
    }
    // Taken once all sections are in, because sections is a vector and moves as it grows.
    issue.sections = out->sections.data();
    issue.sectionCount = static_cast<int>(out->sections.size());
    return out;
}
