// The emulated screen as one HTML page: each cell's CP437 glyph in the VGA
// colours of its attribute, blinking where it blinks, in the VGA's own font
// (tools/vga_web_font.h: cells of 9 x 16 pixels, rows that meet with no
// seam), as the PNG pictures draw it. The page needs no script and fetches
// nothing from elsewhere: its style is inside it, and its font too, or in a
// file beside it.
#pragma once
#include <string>
#include <vector>

#include "dos/screen.h"

struct HtmlLink {
    std::string href;   // a file name beside the page
    std::string label;  // UTF-8, written escaped
};

struct HtmlPage {
    std::string title;            // UTF-8
    std::vector<HtmlLink> links;  // shown under the screen, in order
    std::string credits;          // UTF-8, shown under the screen when set: who drew it
    std::string font;             // the font's file beside the page; empty: the font inside the page
};

// Text for HTML content or an attribute value: & < > " escaped.
std::string htmlEscape(const std::string& utf8);

// The screen as a <pre class="screen"> element, 25 lines of 80 cells, runs
// of one attribute in one <span>.
std::string screenMarkup(const Screen& s);

// A whole document: the style, the title, and body as given (markup); the
// font in the file font beside it, or inside it when font is empty.
std::string htmlDocument(const std::string& title, const std::string& body, const std::string& font = "");

// The screen page: the screen, then its links.
std::string screenHtml(const Screen& s, const HtmlPage& page);
