// The template a new issue starts from: every file of a complete issue that
// builds at once (the manifest, the intro screens, the main menu, one section
// with its menu, an article and an advertisement, the help texts, the
// closing screens and the style sheet). The manifest holds the issue's
// masthead (title, volume, number, date, and the publisher when given); the
// pictures and the article show it through fields (tools/text_fields.h),
// each centred line in a room of 78 columns, so that a change of the
// manifest is a change of every text.
#pragma once
#include <string>
#include <vector>

#include "tools/issue/manifest.h"

struct TemplateFile {
    std::string path;  // relative to the issue's folder
    std::string bytes;
};

// What is wrong with the masthead for a new issue; empty when nothing.
std::string mastheadFault(const Masthead& m);

// The files of the new issue (the masthead must be fine).
std::vector<TemplateFile> templateIssue(const Masthead& m);
