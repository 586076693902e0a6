// The manifest of the issue built in, read with the content tool's own
// parser: the titles and the counts the built issue is made from.
#pragma once
#include <string>
#include <vector>

#include "tools/manifest.h"

inline const std::string IssueManifest = BRISQUELL_ISSUE_MANIFEST;

inline IssuePlan issuePlan()
{
    IssuePlan plan;
    Faults faults;
    parseManifest(IssueManifest, plan, faults);
    return plan;
}

// The items of every section menu, submenus not entered.
inline int menuItemCount(const IssuePlan& plan)
{
    int n = 0;
    for (const SectionSpec& s : plan.sections)
        n += s.isArticle ? 0 : static_cast<int>(s.items.size());
    return n;
}

// The texts the manifest names that go to the screen (all but the two help
// texts), counted from the manifest itself.
inline int screenCount(const IssuePlan& plan)
{
    int n = static_cast<int>(plan.intros.size() + plan.closings.size()) + 1;
    auto items = [&](const std::vector<ItemSpec>& list, auto& self) -> void {
        for (const ItemSpec& it : list) {
            if (it.kind == ItemSpecKind::Article)
                n += it.article.pageCount;
            else
                ++n;  // a screen, or a submenu's picture
            self(it.items, self);
        }
    };
    for (const SectionSpec& s : plan.sections) {
        n += s.isArticle ? s.article.pageCount : 1;
        items(s.items, items);
    }
    return n;
}

// The menu pictures the manifest names, the main menu's among them.
inline int menuCount(const IssuePlan& plan)
{
    int n = 1;
    for (const SectionSpec& s : plan.sections) {
        n += s.isArticle ? 0 : 1;
        for (const ItemSpec& it : s.items)
            n += it.kind == ItemSpecKind::Submenu ? 1 : 0;
    }
    return n;
}
