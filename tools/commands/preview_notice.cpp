/*
 * Puts a one-line message on the last row of a copied screen, and words two such messages: one for
 * an address that led elsewhere, one for a load with faults. Both wording functions return an
 * empty string when there is nothing to tell. An address is first brought to the reader's own
 * spelling, so that a mere difference in writing raises no notice.
 */
#include "tools/commands/preview_notice.h"

#include <vector>

#include "tools/base/utf8.h"

namespace {

constexpr std::uint8_t NoticeAttr = 0x4F;  // bright white on red

}  // namespace

Screen screenWithNotice(const Screen& s, const std::string& notice)
{
    Screen out = s;
    const std::string text = cp437FromUtf8(notice);
    Cell* row = out.cells[ScreenRows - 1];
    // Runs over the row and not the text, so a long notice is cut and a short one padded with
    // spaces until nothing of the old row shows.
    for (int x = 0; x < ScreenCols; ++x) {
        const auto at = static_cast<std::size_t>(x);
        const unsigned char c = at < text.size() ? static_cast<unsigned char>(text[at]) : ' ';
        row[x].ch = c < 0x20 ? '?' : c;
        row[x].attr = NoticeAttr;
    }
    return out;
}

namespace {

// An address as the reader names the place: its steps joined by "/",
// letters upper case, a first page's number and empty steps left out,
// "intro" and "closing" alone their first screen.
std::string placeOf(const std::string& address)
{
    std::vector<std::string> steps;
    std::string step;
    // The added slash closes the last step. "#b/1/c" splits into b, 1 and c, and comes out as
    // "B/C".
    for (char c : address + "/") {
        if (c == '#' && steps.empty() && step.empty())
            continue;
        if (c != '/') {
            step += c;
            continue;
        }
        if (!step.empty())
            steps.push_back(step);
        step.clear();
    }
    std::string out;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        std::string s = steps[i];
        // Here the second step is a screen number, so its 1 has to stay.
        const bool screens = i == 1 && (steps[0] == "intro" || steps[0] == "closing");
        if (s == "1" && !screens)
            continue;
        if (s.size() == 1 && s[0] >= 'a' && s[0] <= 'z')
            s[0] = static_cast<char>(s[0] - 0x20);
        out += (out.empty() ? "" : "/") + s;
    }
    if (out == "intro" || out == "closing")
        out += "/1";
    return out;
}

}  // namespace

std::string addressNotice(const std::string& address, const std::string& reached)
{
    if (placeOf(address) == reached)
        return {};
    return "--at " + address + ": the issue has no such screen; opened at " +
           (reached.empty() ? std::string("the main menu") : reached);
}

std::string faultNotice(const Faults& faults)
{
    const Fault* first = nullptr;
    for (const Fault& f : faults)
        if (!f.warning && !first)
            first = &f;
    if (!first)
        return {};
    // Subtracted only once a fault is known to exist, as the count is unsigned. Three faults give
    // more = 2 and the prefix "(3 faults) ".
    const std::size_t more = faultCount(faults) - 1;
    std::string text = formatFault(*first);
    if (more > 0)
        text = "(" + std::to_string(more + 1) + " faults) " + text;
    return text;
}
