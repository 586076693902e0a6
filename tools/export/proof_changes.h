// What changed in an issue since an older form of it, screen by screen, for
// the proof sheet: the older form is another manifest (a copy of the issue
// kept aside) or a git revision of the issue's folder (taken out of the
// repository into a folder of its own), and a screen has changed when its
// cells (glyphs and colours) differ from those of the screen of the same
// place there, or when the older issue has no such screen.
#pragma once
#include <string>
#include <vector>

#include "tools/base/fault.h"
#include "tools/draw/png_image.h"
#include "tools/issue/manifest.h"
#include "tools/issue/screen_list.h"

// The older issue of old: a manifest file, else a git revision of the
// folder of manifest. Its texts as far as they load (its own faults are not
// this issue's); false, and why, when there is none to read. A revision is
// taken out under scratch, a folder the caller removes.
bool loadOlderIssue(const std::string& old, const std::string& manifest, const std::string& scratch, IssuePlan& older,
                    std::string& why);

// For each page of now (issueScreens' order), whether its screen differs from
// that of the screen of the same stem in before.
std::vector<bool> changedScreens(const std::vector<IssueScreen>& now, const std::vector<IssueScreen>& before);

// The stems of the screens of before that now no longer has.
std::vector<std::string> goneScreens(const std::vector<IssueScreen>& now, const std::vector<IssueScreen>& before);

// A frame in the proof sheet's mark colour (red) around the thumbnail at index.
void markThumbnail(RgbImage& sheet, int index);

struct ProofScreen;
// The proof sheet's part of --since OLD: the screens of pages (issueScreens of
// issue, whose manifest is manifest) that differ from the older issue's are
// marked (their indices into screens in marked), or, onlyChanged, are the
// only screens left; the heading says how many, and standard error names
// them and the screens the older issue had that this one has not. False,
// told on standard error, when there is no older issue to compare with.
bool sinceOlder(const std::string& manifest, const std::string& old, bool onlyChanged,
                const std::vector<IssueScreen>& pages, std::vector<ProofScreen>& screens, std::vector<int>& marked,
                std::string& heading);
