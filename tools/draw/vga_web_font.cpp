/*
 * Turns the bitmap font into a complete TrueType file held in a string. Each byte's lit pixels
 * become rectangles, each rectangle a contour of four points, and the glyphs then fill the tables
 * that vgaTrueTypeFont writes one by one. Glyph numbers tie the tables together: byte b is glyph b
 * + 1 in glyf, loca, hmtx and cmap alike. The table directory and its checksums come last, since
 * they need the finished tables.
 */
#include "tools/draw/vga_web_font.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "dos/cp437.h"
#include "fonts/vga_8x16.h"

namespace {

constexpr int Unit = 64;  // font units a pixel
constexpr int Em = VgaGlyphHeight * Unit;
constexpr int Advance = VgaCellWidthPx * Unit;
constexpr int Descent = 4 * Unit;  // the baseline four rows above the cell's foot
// This is 1024 - 256 = 768 units: pixel row 0 starts at 768, row 12 at the baseline, and the cell
// ends at -256.
constexpr int Ascent = Em - Descent;
constexpr int Glyphs = 257;  // .notdef, then the 256 bytes

// Collects numbers with the high byte first, as TrueType stores them. Only the low bits are kept,
// so a negative value comes out in two's complement: u16(-256) writes FF 00.
class Bytes {
public:
    std::string s;
    void u8(int v) { s += static_cast<char>(v & 0xFF); }
    void u16(int v)
    {
        u8(v >> 8);
        u8(v);
    }
    void u32(std::uint32_t v)
    {
        u16(static_cast<int>(v >> 16));
        u16(static_cast<int>(v & 0xFFFF));
    }
    // Reads exactly four characters, so t must have at least that many.
    void tag(const char* t) { s.append(t, 4); }
    void pad()
    {
        while (s.size() % 4)
            u8(0);
    }
};

struct Rect {
    int x0, x1, top, bottom;  // pixels: columns [x0, x1), rows [top, bottom)
};

// The glyph's lit pixels as rectangles: runs of a row, a run carried on
// down the rows below it while they have the same run.
std::vector<Rect> rectsOf(int byte)
{
    // The rectangles in open reach down to the row just above y; those in done can grow no more.
    std::vector<Rect> done, open;
    for (int y = 0; y < VgaGlyphHeight; ++y) {
        const int bits = VgaFont8x16[byte][y];
        // Bit 0 is the eighth column, the one the ninth repeats.
        const bool ninth = byte >= 0xC0 && byte <= 0xDF && (bits & 1);
        std::vector<std::pair<int, int>> runs;
        for (int x = 0; x < VgaCellWidthPx;) {
            const auto lit = [&](int col) { return col < 8 ? ((bits >> (7 - col)) & 1) != 0 : ninth; };
            if (!lit(x)) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < VgaCellWidthPx && lit(x))
                ++x;
            runs.emplace_back(from, x);
        }
        std::vector<Rect> next;
        for (const auto& [x0, x1] : runs) {
            const auto same =
                std::find_if(open.begin(), open.end(), [&](const Rect& r) { return r.x0 == x0 && r.x1 == x1; });
            if (same != open.end()) {
                Rect r = *same;
                r.bottom = y + 1;
                next.push_back(r);
                // Taking the continued rectangle out leaves in open just those that ended above
                // this row, which then move to done. A run of columns 2 to 4 lit in rows 3 and 4
                // alone ends as {2, 5, 3, 5}.
                open.erase(same);
            } else {
                next.push_back({x0, x1, y, y + 1});
            }
        }
        done.insert(done.end(), open.begin(), open.end());
        open = next;
    }
    // Rectangles that reach the last row are still open here and would be lost without this.
    done.insert(done.end(), open.begin(), open.end());
    return done;
}

struct Glyph {
    std::string data;  // its glyf entry
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0, points = 0, contours = 0;
};

Glyph glyphOf(int byte)
{
    Glyph g;
    const std::vector<Rect> rects = rectsOf(byte);
    // A blank glyph keeps empty data, so its loca offset equals the next one, which is how
    // TrueType marks a glyph with no outline.
    if (rects.empty())
        return g;
    g.contours = static_cast<int>(rects.size());
    g.points = 4 * g.contours;
    // These start far outside any cell, so the first rectangle replaces all four.
    g.xMin = g.yMin = 1 << 20;
    g.xMax = g.yMax = -(1 << 20);
    std::vector<std::pair<int, int>> pts;
    for (const Rect& r : rects) {
        const int left = r.x0 * Unit, right = r.x1 * Unit, top = Ascent - r.top * Unit,
                  bottom = Ascent - r.bottom * Unit;
        // clockwise, as TrueType draws a filled contour
        pts.insert(pts.end(), {{left, top}, {right, top}, {right, bottom}, {left, bottom}});
        g.xMin = std::min(g.xMin, left);
        g.xMax = std::max(g.xMax, right);
        g.yMin = std::min(g.yMin, bottom);
        g.yMax = std::max(g.yMax, top);
    }
    Bytes b;
    b.u16(g.contours);
    b.u16(g.xMin);
    b.u16(g.yMin);
    b.u16(g.xMax);
    b.u16(g.yMax);
    // Each contour is named by the index of its last point: 3, 7, 11 and so on.
    for (int c = 0; c < g.contours; ++c)
        b.u16(c * 4 + 3);
    b.u16(0);  // no instructions
    for (std::size_t i = 0; i < pts.size(); ++i)
        b.u8(0x01);  // on the curve, 16-bit deltas
    // Coordinates are stored as differences from the point before, all x first and then all y. The
    // first counts from 0, and the chain runs on from one contour to the next.
    int at = 0;
    for (const auto& p : pts) {
        b.u16(p.first - at);
        at = p.first;
    }
    at = 0;
    for (const auto& p : pts) {
        b.u16(p.second - at);
        at = p.second;
    }
    g.data = b.s;
    return g;
}

// Adds the data up as big-endian 32-bit words, modulo 2^32. A short last word counts as filled
// with zeros, so a table gives the same sum before and after padding.
std::uint32_t checksum(const std::string& t)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < t.size(); i += 4) {
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k)
            v = v << 8 | (i + k < t.size() ? static_cast<unsigned char>(t[i + k]) : 0u);
        sum += v;
    }
    return sum;
}

// Holds for ASCII only, as each character simply gets a zero high byte.
std::string utf16(const std::string& ascii)
{
    std::string out;
    for (char c : ascii) {
        out += '\0';
        out += c;
    }
    return out;
}

}  // namespace

std::string vgaTrueTypeFont()
{
    std::vector<Glyph> glyphs(1);  // .notdef: empty
    for (int b = 0; b < 256; ++b)
        glyphs.push_back(glyphOf(b));

    Bytes glyf, loca;
    int maxPoints = 0, maxContours = 0, xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    for (const Glyph& g : glyphs) {
        loca.u32(static_cast<std::uint32_t>(glyf.s.size()));
        glyf.s += g.data;
        // A glyph of one rectangle takes 34 bytes and is padded to 36, so that the next offset is
        // again a multiple of four.
        glyf.pad();
        maxPoints = std::max(maxPoints, g.points);
        maxContours = std::max(maxContours, g.contours);
        if (g.contours > 0) {
            xMin = std::min(xMin, g.xMin);
            yMin = std::min(yMin, g.yMin);
            xMax = std::max(xMax, g.xMax);
            yMax = std::max(yMax, g.yMax);
        }
    }
    // One offset more than there are glyphs: a glyph's length is the difference between its offset
    // and the next.
    loca.u32(static_cast<std::uint32_t>(glyf.s.size()));

    Bytes head;
    head.u32(0x00010000);
    head.u32(0x00010000);  // revision 1.0
    head.u32(0);           // checkSumAdjustment, set below
    head.u32(0x5F0F3CF5);
    head.u16(0x000B);  // baseline at 0, left side bearing at 0, whole pixels per em
    head.u16(Em);
    for (int i = 0; i < 4; ++i)
        head.u32(0);  // created and modified: none, for the same bytes every time
    head.u16(xMin);
    head.u16(yMin);
    head.u16(xMax);
    head.u16(yMax);
    head.u16(0);  // macStyle
    head.u16(8);  // lowestRecPPEM
    head.u16(2);  // fontDirectionHint
    head.u16(1);  // long offsets in loca
    head.u16(0);  // glyphDataFormat

    Bytes hhea;
    hhea.u32(0x00010000);
    hhea.u16(Ascent);
    hhea.u16(-Descent);
    hhea.u16(0);
    hhea.u16(Advance);
    hhea.u16(0);               // minLeftSideBearing
    // All glyphs share one advance, so the one reaching furthest right has the smallest right
    // bearing.
    hhea.u16(Advance - xMax);  // minRightSideBearing
    hhea.u16(xMax);            // xMaxExtent
    hhea.u16(1);
    hhea.u16(0);
    hhea.u16(0);
    for (int i = 0; i < 5; ++i)
        hhea.u16(0);
    // As many metrics as glyphs, so hmtx must hold a full pair for each.
    hhea.u16(Glyphs);

    Bytes hmtx;
    for (const Glyph& g : glyphs) {
        hmtx.u16(Advance);
        hmtx.u16(g.contours > 0 ? g.xMin : 0);
    }

    Bytes maxp;
    maxp.u32(0x00010000);
    maxp.u16(Glyphs);
    maxp.u16(maxPoints);
    maxp.u16(maxContours);
    maxp.u16(0);  // maxCompositePoints
    maxp.u16(0);  // maxCompositeContours
    maxp.u16(2);  // maxZones
    for (int i = 0; i < 7; ++i)
        maxp.u16(0);
    maxp.u16(0);  // maxComponentDepth

    // cmap: format 4, a segment for each character, in order
    std::map<int, int> byChar;
    // Byte 0 gets a glyph but no character. Where two bytes map to one character, emplace keeps
    // the lower byte. The map's order gives the ascending codes that format 4 requires.
    for (int b = 1; b < 256; ++b)
        byChar.emplace(static_cast<int>(Cp437ToUnicode[b]), b + 1);
    Bytes sub;
    // The extra segment is the closing one for 0xFFFF.
    const int segments = static_cast<int>(byChar.size()) + 1;
    int search = 1, selector = 0;
    // Finds the largest power of two not above the number of segments; 256 segments give search
    // 256 and selector 8.
    while (search * 2 <= segments) {
        search *= 2;
        ++selector;
    }
    sub.u16(4);
    // Fourteen bytes of header, two of padding and four arrays of two bytes a segment.
    sub.u16(16 + 8 * segments);
    sub.u16(0);
    sub.u16(segments * 2);
    sub.u16(search * 2);
    sub.u16(selector);
    sub.u16(segments * 2 - search * 2);
    for (const auto& [code, glyph] : byChar)
        sub.u16(code);
    sub.u16(0xFFFF);
    sub.u16(0);  // reservedPad
    for (const auto& [code, glyph] : byChar)
        sub.u16(code);
    sub.u16(0xFFFF);
    // A reader adds this to the code modulo 65536 to get the glyph. U+2500, byte 196, is glyph
    // 197: the delta is 56261, and 9472 + 56261 - 65536 = 197.
    for (const auto& [code, glyph] : byChar)
        sub.u16((glyph - code) & 0xFFFF);
    // 0xFFFF + 1 wraps to 0, the .notdef glyph.
    sub.u16(1);
    for (int i = 0; i < segments; ++i)
        sub.u16(0);
    Bytes cmap;
    cmap.u16(0);
    cmap.u16(1);
    cmap.u16(3);
    cmap.u16(1);
    // The subtable starts after the 4-byte header and this one 8-byte record.
    cmap.u32(12);
    cmap.s += sub.s;

    const std::vector<std::pair<int, std::string>> names = {{1, VgaWebFontFamily},    {2, "Regular"},
                                                            {3, "Brisquell VGA 1.0"}, {4, "Brisquell VGA Regular"},
                                                            {5, "Version 1.0"},       {6, "BrisquellVGA-Regular"}};
    Bytes name, strings;
    name.u16(0);
    name.u16(static_cast<int>(names.size()));
    name.u16(6 + 12 * static_cast<int>(names.size()));
    for (const auto& [id, text] : names) {
        const std::string s = utf16(text);
        name.u16(3);
        name.u16(1);
        name.u16(0x0409);
        name.u16(id);
        name.u16(static_cast<int>(s.size()));
        // The offset must be taken before the text is appended. The first name fills 26 bytes, so
        // the second starts at 26.
        name.u16(static_cast<int>(strings.s.size()));
        strings.s += s;
    }
    name.s += strings.s;

    Bytes os2;
    os2.u16(4);
    os2.u16(Advance);  // xAvgCharWidth
    os2.u16(400);
    os2.u16(5);
    os2.u16(0);  // fsType: installable
    for (int v : {Em / 2, Em / 2, 0, Em / 8, Em / 2, Em / 2, 0, Em / 2, Unit, Em / 4})
        os2.u16(v);  // sub- and superscript sizes and offsets, strikeout
    os2.u16(0);      // sFamilyClass
    for (int v : {2, 0, 5, 9, 0, 0, 0, 0, 0, 0})
        os2.u8(v);        // PANOSE: monospaced
    os2.u32(0x00000003);  // Basic Latin, Latin-1 Supplement
    os2.u32(0);
    os2.u32(0);
    os2.u32(0);
    os2.tag("BRSQ");
    os2.u16(0x00C0);  // REGULAR, USE_TYPO_METRICS
    os2.u16(std::min(0xFFFF, byChar.begin()->first));
    os2.u16(std::min(0xFFFF, byChar.rbegin()->first));
    // The same ascent and descent as in hhea, with no line gap, so that lines are 1024 units high
    // whichever set is used. The last of these fields, unlike the others, takes the descent as a
    // positive number.
    os2.u16(Ascent);
    os2.u16(-Descent);
    os2.u16(0);
    os2.u16(Ascent);
    os2.u16(Descent);
    os2.u32(0x00000001);  // Latin 1
    os2.u32(0x80000000);  // the code page 437
    os2.u16(8 * Unit);    // sxHeight
    os2.u16(10 * Unit);   // sCapHeight
    os2.u16(0);
    os2.u16(32);
    os2.u16(1);

    Bytes post;
    post.u32(0x00030000);
    post.u32(0);
    post.u16(-2 * Unit);
    post.u16(Unit);
    post.u32(1);  // isFixedPitch
    for (int i = 0; i < 4; ++i)
        post.u32(0);

    // In the byte order of the tags, as the directory requires; capitals sort before small
    // letters.
    const std::vector<std::pair<const char*, std::string*>> tables = {
        {"OS/2", &os2.s},  {"cmap", &cmap.s}, {"glyf", &glyf.s}, {"head", &head.s}, {"hhea", &hhea.s},
        {"hmtx", &hmtx.s}, {"loca", &loca.s}, {"maxp", &maxp.s}, {"name", &name.s}, {"post", &post.s}};
    const int count = static_cast<int>(tables.size());
    int tableSearch = 1, tableSelector = 0;
    while (tableSearch * 2 <= count) {
        tableSearch *= 2;
        ++tableSelector;
    }
    Bytes font;
    font.u32(0x00010000);
    font.u16(count);
    font.u16(tableSearch * 16);
    font.u16(tableSelector);
    font.u16(count * 16 - tableSearch * 16);
    // The directory of ten tables ends at 12 + 160 = 172, where the first table starts.
    std::uint32_t offset = static_cast<std::uint32_t>(12 + 16 * count);
    std::size_t headAt = 0;
    for (const auto& [tag, data] : tables) {
        font.tag(tag);
        font.u32(checksum(*data));
        font.u32(offset);
        font.u32(static_cast<std::uint32_t>(data->size()));
        if (std::string(tag) == "head")
            headAt = offset;
        // The directory gives the unpadded length, while offsets step by the padded one. The loop
        // below must write the tables in the same order and with the same padding.
        offset += static_cast<std::uint32_t>((data->size() + 3) / 4 * 4);
    }
    for (const auto& [tag, data] : tables) {
        font.s += *data;
        font.pad();
    }
    // Taken while the adjustment field is still zero, so that with it filled in the whole file
    // sums to 0xB1B0AFBA. Any change to the bytes after this would break the sum.
    const std::uint32_t adjust = 0xB1B0AFBAu - checksum(font.s);
    for (int i = 0; i < 4; ++i)
        font.s[headAt + 8 + static_cast<std::size_t>(i)] = static_cast<char>((adjust >> (24 - 8 * i)) & 0xFF);
    return font.s;
}
