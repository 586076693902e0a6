// The template a new issue starts from: every file of a complete issue that
// builds at once (the manifest, the intro screens, the main menu, one section
// with its menu, an article and an advertisement, the help texts, the
// closing screens and the style sheet), with the issue's title, volume,
// number and date written in where the pictures show them.
#pragma once
#include <string>
#include <vector>

struct Masthead {
    std::string title;   // "Brisquell Magazine"
    std::string volume;  // "3"
    std::string number;  // "8"
    std::string date;    // "August 1993"
};

struct TemplateFile {
    std::string path;  // relative to the issue's folder
    std::string bytes;
};

// What is wrong with the masthead for a new issue; empty when nothing.
std::string mastheadFault(const Masthead& m);

// The files of the new issue (the masthead must be fine).
std::vector<TemplateFile> templateIssue(const Masthead& m);
