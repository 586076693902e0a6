// Reading a whole issue: the manifest, every file it names, the fields of
// every text filled, the article pages found in their folders, and the
// sections and items put into key order. Every fault of the reading is
// collected, not only the first. What is read is told, in the manifest's
// order, to whatever holds it to its rules (tools/checks/checked_issue.h).
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "tools/base/fault.h"
#include "tools/issue/manifest.h"

// What a text of the issue is held to: a screen, a page of an article the
// reader can save, a help text of the popup window.
enum class TextRules { Screen, SavablePage, HelpText };

// Told of the issue as it is read; each call may add faults. Does nothing
// unless told otherwise.
struct IssueReading {
    virtual ~IssueReading() = default;
    // A text just read, with its role ("page 2 of 5 of section A ...").
    virtual void textRead(const PlannedText&, const std::string& /*role*/, TextRules, Faults&) {}
    // The key of a section or of an item, as the manifest gives it, with what
    // it opens, the menu it stands in (the items of a section or submenu; null
    // for the main menu) and its line.
    virtual void keyMet(const std::string& /*key*/, const std::string& /*what*/,
                        const std::vector<PlannedItem>* /*menu*/, int /*line*/, Faults&)
    {}
    // Every text read, the sections still in the manifest's order.
    virtual void everyTextRead(const IssuePlan&, Faults&) {}
    // The sections and items in key order: the reading is done.
    virtual void inKeyOrder(const IssuePlan&, Faults&) {}
};

// Reads the manifest and every text it names into issue, telling reading of
// each, and sorts sections and items into key order. True when no fault was
// added to faults (by the reading or by what it told).
bool readIssue(const std::string& manifestPath, IssuePlan& issue, Faults& faults, IssueReading& reading);

// Bytes of text the issue holds, help texts included.
std::size_t issueBytes(const IssuePlan& issue);
int issueTextCount(const IssuePlan& issue);
