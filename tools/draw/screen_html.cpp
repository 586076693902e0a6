/*
 * Builds a page by appending strings: screenHtml puts the screen's markup, the credits and the
 * links one after another, and htmlDocument wraps that body in a head with the style sheet. The
 * markup and the style sheet share the class names f0 to f15, b0 to b7, k and screen, so a change
 * on one side needs the same change on the other. Nothing is kept between calls.
 */
#include "tools/draw/screen_html.h"

#include <cstdio>

#include "dos/cp437.h"
#include "render/palette.h"
#include "tools/base/utf8.h"
#include "tools/draw/vga_web_font.h"

namespace {

// The VGA's font first; should a browser refuse it, fonts that draw CP437's
// box lines and blocks to the cell's edges, then the common monospace faces.
constexpr char FontStack[] = "\"Brisquell VGA\", \"Px437 IBM VGA 8x16\", \"Perfect DOS VGA 437\", \"Cascadia Mono\", "
                             "Consolas, \"DejaVu Sans Mono\", \"Liberation Mono\", Menlo, \"Courier New\", monospace";

// DOS blinks the foreground of a blinking cell about twice a second; the
// background stays.
constexpr char BlinkStyle[] = ".k{animation:k 0.53s step-end infinite}"
                              "@keyframes k{50%{color:transparent}}"
                              "@media (prefers-reduced-motion:reduce){.k{animation:none}}";

std::string hexColour(const Rgb& c)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

// Takes three bytes at a time as one 24-bit number and writes it as four digits of six bits,
// missing bytes counting as zero. The single byte 0x4D gives v = 0x4D0000, so digits 19 and 16,
// and the text TQ==.
std::string base64(const std::string& bytes)
{
    static constexpr char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 3; ++k)
            v = v << 8 | (i + k < bytes.size() ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        // With r bytes left, the first r + 1 digits carry data and the rest become padding. The
        // outer loop keeps i below the size, so the subtraction cannot wrap.
        for (std::size_t k = 0; k < 4; ++k)
            out += k <= (bytes.size() - i) ? Digits[(v >> (18 - 6 * k)) & 0x3F] : '=';
    }
    return out;
}

std::string styleSheet(const std::string& font)
{
    std::string css = "@font-face{font-family:\"";
    css += VgaWebFontFamily;
    css += "\";src:url(" + (font.empty() ? "data:font/ttf;base64," + base64(vgaTrueTypeFont()) : htmlEscape(font)) +
           ") format(\"truetype\")}";
    css += "body{margin:0;padding:16px;background:#000;color:#aaa;font:16px/1 ";
    css += FontStack;
    // Rows of 16 pixels, the font's cell, where its box lines and blocks
    // meet; each run a box of that height, so that backgrounds meet too and
    // no row paints over the one above.
    css += "}pre.screen{margin:0;font:inherit;font-size:16px;line-height:16px;white-space:pre;display:inline-block;"
           "background:#000}pre.screen span{display:inline-block;vertical-align:top;height:16px}"
           "nav{margin-top:1em;line-height:1.6;max-width:80ch}"
           "nav a{color:#5ff;margin-right:2ch;white-space:nowrap}"
           "ul{line-height:1.5}a{color:#5ff}h1,h2{font-size:1em;color:#fff}";
    for (int i = 0; i < 16; ++i)
        css += ".f" + std::to_string(i) + "{color:" + hexColour(DosPalette[i].vga) + "}";
    // Eight backgrounds are enough, as openSpan masks the background number to three bits.
    for (int i = 0; i < 8; ++i)
        css += ".b" + std::to_string(i) + "{background:" + hexColour(DosPalette[i].vga) + "}";
    css += BlinkStyle;
    return css;
}

// Leaves the span open: the caller must write the closing tag. Attribute 0x1E gives the classes
// f14 and b1.
void openSpan(std::string& out, std::uint8_t attr)
{
    out += "<span class=\"f" + std::to_string(attr & 0x0F) + " b" + std::to_string((attr >> 4) & 0x07);
    if (attr & BlinkBit)
        out += " k";
    out += "\">";
}

void appendGlyph(std::string& out, std::uint8_t ch)
{
    const char32_t u = Cp437ToUnicode[ch];
    switch (u) {
    case U'&': out += "&amp;"; break;
    case U'<': out += "&lt;"; break;
    case U'>': out += "&gt;"; break;
    default: appendUtf8(out, u); break;
    }
}

}  // namespace

// Works in one pass, so the & of an entity just written is not escaped again. The bytes of a
// multi-byte UTF-8 character are all 0x80 or more and match no case. A single quote passes
// unchanged, so attribute values must stand in double quotes.
std::string htmlEscape(const std::string& utf8)
{
    std::string out;
    for (char c : utf8) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::string screenMarkup(const Screen& s)
{
    std::string out = "<pre class=\"screen\">";
    for (int y = 0; y < ScreenRows; ++y) {
        int x = 0;
        while (x < ScreenCols) {
            const std::uint8_t attr = s.cells[y][x].attr;
            openSpan(out, attr);
            // The first cell matches its own attribute, so each run takes at least one cell and
            // the outer loop ends.
            for (; x < ScreenCols && s.cells[y][x].attr == attr; ++x)
                appendGlyph(out, s.cells[y][x].ch);
            out += "</span>";
        }
        out += '\n';
    }
    out += "</pre>\n";
    return out;
}

// Only the title is escaped here; any plain text in body must have been escaped by the caller, as
// screenHtml does.
std::string htmlDocument(const std::string& title, const std::string& body, const std::string& font)
{
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width\">\n"
           "<link rel=\"icon\" href=\"data:,\">\n<title>" +
           htmlEscape(title) + "</title>\n<style>" + styleSheet(font) + "</style>\n</head>\n<body>\n" + body +
           "</body>\n</html>\n";
}

std::string screenHtml(const Screen& s, const HtmlPage& page)
{
    std::string body = screenMarkup(s);
    if (!page.credits.empty())
        body += "<p class=\"credits\">" + htmlEscape(page.credits) + "</p>\n";
    if (!page.links.empty()) {
        body += "<nav>";
        for (const HtmlLink& l : page.links)
            body += "<a href=\"" + htmlEscape(l.href) + "\">" + htmlEscape(l.label) + "</a>\n";
        body += "</nav>\n";
    }
    return htmlDocument(page.title, body, page.font);
}
