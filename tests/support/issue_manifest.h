// The manifest of the issue built in, read with the content tool's own
// parser: the titles and the counts the built issue is made from.
#pragma once
#include <string>
#include <vector>

#include "tools/issue/manifest.h"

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
    for (const PlannedSection& s : plan.sections)
        n += s.isArticle ? 0 : static_cast<int>(s.items.size());
    return n;
}

// The texts the manifest names that go to the screen (all but the two help
// texts), counted from the manifest itself.
inline int screenCount(const IssuePlan& plan)
{
    int n = static_cast<int>(plan.intros.size() + plan.closings.size()) + 1;
    auto items = [&](const std::vector<PlannedItem>& list, auto& self) -> void {
        for (const PlannedItem& it : list) {
            if (it.kind == PlannedItemKind::Article)
                n += it.article.pageCount;
            else
                ++n;  // a screen, or a submenu's picture
            self(it.items, self);
        }
    };
    for (const PlannedSection& s : plan.sections) {
        n += s.isArticle ? s.article.pageCount : 1;
        items(s.items, items);
    }
    return n;
}

// The menu pictures the manifest names, the main menu's among them.
inline int menuCount(const IssuePlan& plan)
{
    int n = 1;
    for (const PlannedSection& s : plan.sections) {
        n += s.isArticle ? 0 : 1;
        for (const PlannedItem& it : s.items)
            n += it.kind == PlannedItemKind::Submenu ? 1 : 0;
    }
    return n;
}
