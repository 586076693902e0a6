/*
 * Lays a one-line message over the bottom row of a copied screen, and condenses a list of faults
 * into text for such a line.
 */
#include "tools/preview_notice.h"

#include "tools/utf8.h"

namespace {

constexpr std::uint8_t NoticeAttr = 0x4F;  // bright white on red

}  // namespace

Screen screenWithNotice(const Screen& s, const std::string& notice)
{
    Screen out = s;
    const std::string text = cp437FromUtf8(notice);
    Cell* row = out.cells[ScreenRows - 1];
    for (int x = 0; x < ScreenCols; ++x) {
        const auto at = static_cast<std::size_t>(x);
        // Columns past the end of the text turn blank, so the notice covers its whole row.
        const unsigned char c = at < text.size() ? static_cast<unsigned char>(text[at]) : ' ';
        row[x].ch = c < 0x20 ? '?' : c;
        row[x].attr = NoticeAttr;
    }
    return out;
}

std::string faultNotice(const Faults& faults)
{
    const Fault* first = nullptr;
    for (const Fault& f : faults)
        if (!f.warning && !first)
            first = &f;
    if (!first)
        return {};
    // A count of 3 makes more 2 and the prefix "(3 faults) ".
    const std::size_t more = faultCount(faults) - 1;
    std::string text = formatFault(*first);
    if (more > 0)
        text = "(" + std::to_string(more + 1) + " faults) " + text;
    return text;
}
