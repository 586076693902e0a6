// An issue loaded at run time, by the kit's one loader (loadCheckedIssue: fields
// filled, every rule checked), in the form the reader reads it: the content
// model's plain structures over texts held here. Made once, never changed,
// kept for as long as a reader runs on it.
#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "content/issue.h"
#include "tools/issue/manifest.h"

struct LoadedIssue {
    // Every element stays where it is while the rest are made (deque).
    std::deque<std::string> texts;
    std::deque<std::vector<ScreenText>> pageTables;
    std::deque<Article> articles;
    std::deque<std::vector<MenuItem>> itemTables;
    std::deque<Menu> menus;
    std::vector<Section> sections;
    Issue issue{};

    LoadedIssue() = default;
    LoadedIssue(const LoadedIssue&) = delete;
    LoadedIssue& operator=(const LoadedIssue&) = delete;
};

// The issue of a plan that loadCheckedIssue read without a fault (sections and
// items already in key order).
std::unique_ptr<LoadedIssue> loadedIssueOf(const IssuePlan& plan);
