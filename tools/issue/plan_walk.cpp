/*
 * Walks the plan depth first and hands the visitor one PlanPlace that the helpers share and change
 * as they go. walkPlan sets the section, walkItems keeps the path of items, and use and role are
 * set before visit is called. The visitor gets that place by reference, so it must copy what it
 * wants to keep.
 */
#include "tools/issue/plan_walk.h"

namespace {

using Visit = std::function<void(const PlannedText&, const PlanPlace&)>;

void walkTexts(const std::vector<PlannedText>& texts, PlanPlace& at, const Visit& visit)
{
    at.count = texts.size();
    for (at.index = 0; at.index < texts.size(); ++at.index)
        visit(texts[at.index], at);
    // Back to 0, so that a single text visited next does not carry the index and count of this
    // run.
    at.index = at.count = 0;
}

void walkOne(const PlannedText& t, PlannedUse use, TextRole role, PlanPlace& at, const Visit& visit)
{
    at.use = use;
    at.role = role;
    visit(t, at);
}

void walkItems(const std::vector<PlannedItem>& items, PlanPlace& at, const Visit& visit)
{
    for (const PlannedItem& it : items) {
        // Pushed before the item's texts are visited, so the last entry is the item itself; a
        // screen in a submenu has two entries, the submenu and the screen.
        at.items.push_back(&it);
        switch (it.kind) {
        case PlannedItemKind::Screen: walkOne(it.screen, PlannedUse::ItemScreen, TextRole::Screen, at, visit); break;
        case PlannedItemKind::Article:
            at.use = PlannedUse::ItemPage;
            at.role = TextRole::SavablePage;
            walkTexts(it.article.pages, at, visit);
            break;
        case PlannedItemKind::Submenu:
            walkOne(it.screen, PlannedUse::SubmenuMenu, TextRole::Screen, at, visit);
            walkItems(it.items, at, visit);
            break;
        }
        at.items.pop_back();
    }
}

}  // namespace

void walkPlan(const IssuePlan& issue, const Visit& visit)
{
    PlanPlace at;
    // The role is not set here: the intros rely on PlanPlace starting as Screen.
    at.use = PlannedUse::Intro;
    walkTexts(issue.intros, at, visit);
    walkOne(issue.mainMenu, PlannedUse::MainMenu, TextRole::Screen, at, visit);
    walkOne(issue.menuHelp, PlannedUse::MenuHelp, TextRole::HelpText, at, visit);
    walkOne(issue.articleHelp, PlannedUse::ArticleHelp, TextRole::HelpText, at, visit);
    for (const PlannedSection& s : issue.sections) {
        at.section = &s;
        if (s.isArticle) {
            at.use = PlannedUse::SectionPage;
            at.role = TextRole::PicturePage;
            walkTexts(s.article.pages, at, visit);
        } else {
            walkOne(s.menuPicture, PlannedUse::SectionMenu, TextRole::Screen, at, visit);
            walkItems(s.items, at, visit);
        }
    }
    at.section = nullptr;
    at.use = PlannedUse::Closing;
    at.role = TextRole::Screen;
    walkTexts(issue.closings, at, visit);
}
