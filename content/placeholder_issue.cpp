// A small stand-in issue of the real shape, until the issue's own texts are built in.
#include "content/issue.h"

namespace {

// Pages come first, then the Article that points at them, then the items, the Menu and at last the
// section table, because each initializer uses the address of something already declared.
// Everything is built from constants and static addresses, so it is ready before any dynamic
// initialisation and needs no set-up call.
const ScreenText sAPages[] = {"\x1b[2JAnnouncements, page 1 of 5\n", "\x1b[2JAnnouncements, page 2 of 5\n", "\x1b[2JAnnouncements, page 3 of 5\n", "\x1b[2JAnnouncements, page 4 of 5\n", "\x1b[2JAnnouncements, page 5 of 5\n"};
// The 5 is written by hand and must equal the number of entries in sAPages: the pointer carries no
// length, so a larger count would let a reader run past the array and a smaller one would hide the
// last pages. The false follows the rule in issue.h for an article opened straight from a section.
const Article sAArticle = {sAPages, 5, false};
// Each item fills the one pointer its kind names and leaves the other two null; here that is the
// screen. The compiler does not check kind against pointer, so the two must be changed together.
// The keys go from H to J, so findItem returns nullptr for 'I' and 'i'.
const MenuItem sBItems[] = {{'A', ScreenItem, nullptr, "\x1b[2JBBS Tallowick Ads screen A\n", nullptr},
    {'B', ScreenItem, nullptr, "\x1b[2JBBS Tallowick Ads screen B\n", nullptr},
    {'C', ScreenItem, nullptr, "\x1b[2JBBS Tallowick Ads screen C\n", nullptr},
    {'D', ScreenItem, nullptr, "\x1b[2JBBS Tallowick Ads screen D\n", nullptr},
    {'E', ScreenItem, nullptr, "\x1b[2JBBS Tallowick Ads screen E\n", nullptr},
    {'F', ScreenItem, nullptr, "\x1b[2JBBS Tallowick Ads screen F\n", nullptr},
    {'G', ScreenItem, nullptr, "\x1b[2JBBS Tallowick Ads screen G\n", nullptr},
    {'H', ScreenItem, nullptr, "\x1b[2JBBS Tallowick Ads screen H\n", nullptr},
    {'J', ScreenItem, nullptr, "\x1b[2JBBS Tallowick Ads screen J\n", nullptr},
    {'K', ScreenItem, nullptr, "\x1b[2JBBS Tallowick Ads screen K\n", nullptr}};
// The count covers A to H, J and K: 8 + 2 = 10. Reckoned from the last letter, K being the
// eleventh, it would send findItem one entry past the array for a key that matches nothing.
const Menu sBMenu = {"\x1b[2JBBS Tallowick Ads menu\n", sBItems, 10};
// The \x escape takes as many hex digits as follow it, and the '[' ends it at 1B. A digit or a
// letter from A to F put there instead would be swallowed. With [2J it makes the ANSI clear-screen
// sequence, so a page starts by wiping what was shown before.
const ScreenText sEAPages[] = {"\x1b[2JEditor's Corner A, page 1 of 8\n", "\x1b[2JEditor's Corner A, page 2 of 8\n", "\x1b[2JEditor's Corner A, page 3 of 8\n", "\x1b[2JEditor's Corner A, page 4 of 8\n", "\x1b[2JEditor's Corner A, page 5 of 8\n", "\x1b[2JEditor's Corner A, page 6 of 8\n", "\x1b[2JEditor's Corner A, page 7 of 8\n", "\x1b[2JEditor's Corner A, page 8 of 8\n"};
// True here, unlike in sAArticle: the articles reached through a menu are all savable in this
// issue.
const Article sEAArticle = {sEAPages, 8, true};
const ScreenText sEBPages[] = {"\x1b[2JEditor's Corner B, page 1 of 5\n", "\x1b[2JEditor's Corner B, page 2 of 5\n", "\x1b[2JEditor's Corner B, page 3 of 5\n", "\x1b[2JEditor's Corner B, page 4 of 5\n", "\x1b[2JEditor's Corner B, page 5 of 5\n"};
const Article sEBArticle = {sEBPages, 5, true};
// With 'e', findSection gives the section whose menu is sEMenu; with 'b', findItem then gives the
// second entry here, which leads to the 5 pages of sEBArticle.
const MenuItem sEItems[] = {{'A', ArticleItem, &sEAArticle, nullptr, nullptr},
    {'B', ArticleItem, &sEBArticle, nullptr, nullptr}};
const Menu sEMenu = {"\x1b[2JEditor's Corner menu\n", sEItems, 2};
const MenuItem sFASubItems[] = {{'A', ScreenItem, nullptr, "\x1b[2JRecipe A\n", nullptr}, {'B', ScreenItem, nullptr, "\x1b[2JRecipe B\n", nullptr}, {'C', ScreenItem, nullptr, "\x1b[2JRecipe C\n", nullptr}, {'D', ScreenItem, nullptr, "\x1b[2JRecipe D\n", nullptr}, {'E', ScreenItem, nullptr, "\x1b[2JRecipe E\n", nullptr}};
// Declared before sFItems, whose entry A takes its address. A Menu holds no link to its parent, so
// code that goes back up has to remember the way it came.
const Menu sFASubmenu = {"\x1b[2JCooking submenu\n", sFASubItems, 5};
// The total stands in the text of each page as well as in the Article, so adding a page means
// editing "of 34" in every string and the count in sFBArticle.
const ScreenText sFBPages[] = {"\x1b[2JFillers B, page 1 of 34\n", "\x1b[2JFillers B, page 2 of 34\n", "\x1b[2JFillers B, page 3 of 34\n", "\x1b[2JFillers B, page 4 of 34\n", "\x1b[2JFillers B, page 5 of 34\n", "\x1b[2JFillers B, page 6 of 34\n", "\x1b[2JFillers B, page 7 of 34\n", "\x1b[2JFillers B, page 8 of 34\n", "\x1b[2JFillers B, page 9 of 34\n", "\x1b[2JFillers B, page 10 of 34\n", "\x1b[2JFillers B, page 11 of 34\n", "\x1b[2JFillers B, page 12 of 34\n", "\x1b[2JFillers B, page 13 of 34\n", "\x1b[2JFillers B, page 14 of 34\n", "\x1b[2JFillers B, page 15 of 34\n", "\x1b[2JFillers B, page 16 of 34\n", "\x1b[2JFillers B, page 17 of 34\n", "\x1b[2JFillers B, page 18 of 34\n", "\x1b[2JFillers B, page 19 of 34\n", "\x1b[2JFillers B, page 20 of 34\n", "\x1b[2JFillers B, page 21 of 34\n", "\x1b[2JFillers B, page 22 of 34\n", "\x1b[2JFillers B, page 23 of 34\n", "\x1b[2JFillers B, page 24 of 34\n", "\x1b[2JFillers B, page 25 of 34\n", "\x1b[2JFillers B, page 26 of 34\n", "\x1b[2JFillers B, page 27 of 34\n", "\x1b[2JFillers B, page 28 of 34\n", "\x1b[2JFillers B, page 29 of 34\n", "\x1b[2JFillers B, page 30 of 34\n", "\x1b[2JFillers B, page 31 of 34\n", "\x1b[2JFillers B, page 32 of 34\n", "\x1b[2JFillers B, page 33 of 34\n", "\x1b[2JFillers B, page 34 of 34\n"};
// The longest article here. pageCount is a std::int16_t, and brace initialisation refuses a
// constant that does not fit, so a count above 32767 would stop the build rather than wrap.
const Article sFBArticle = {sFBPages, 34, true};
const ScreenText sFCPages[] = {"\x1b[2JFillers C, page 1 of 3\n", "\x1b[2JFillers C, page 2 of 3\n", "\x1b[2JFillers C, page 3 of 3\n"};
const Article sFCArticle = {sFCPages, 3, true};
const ScreenText sFDPages[] = {"\x1b[2JFillers D, page 1 of 7\n", "\x1b[2JFillers D, page 2 of 7\n", "\x1b[2JFillers D, page 3 of 7\n", "\x1b[2JFillers D, page 4 of 7\n", "\x1b[2JFillers D, page 5 of 7\n", "\x1b[2JFillers D, page 6 of 7\n", "\x1b[2JFillers D, page 7 of 7\n"};
const Article sFDArticle = {sFDPages, 7, true};
const ScreenText sFEPages[] = {"\x1b[2JFillers E, page 1 of 14\n", "\x1b[2JFillers E, page 2 of 14\n", "\x1b[2JFillers E, page 3 of 14\n", "\x1b[2JFillers E, page 4 of 14\n", "\x1b[2JFillers E, page 5 of 14\n", "\x1b[2JFillers E, page 6 of 14\n", "\x1b[2JFillers E, page 7 of 14\n", "\x1b[2JFillers E, page 8 of 14\n", "\x1b[2JFillers E, page 9 of 14\n", "\x1b[2JFillers E, page 10 of 14\n", "\x1b[2JFillers E, page 11 of 14\n", "\x1b[2JFillers E, page 12 of 14\n", "\x1b[2JFillers E, page 13 of 14\n", "\x1b[2JFillers E, page 14 of 14\n"};
const Article sFEArticle = {sFEPages, 14, true};
// The one item table that mixes kinds: A opens another menu, B to E are articles. Looked up level
// by level, the keys 'f', 'a', 'c' lead from sections to sFMenu, through the submenu pointer to
// sFASubmenu, and to its "Recipe C" screen.
const MenuItem sFItems[] = {{'A', SubmenuItem, nullptr, nullptr, &sFASubmenu},
    {'B', ArticleItem, &sFBArticle, nullptr, nullptr},
    {'C', ArticleItem, &sFCArticle, nullptr, nullptr},
    {'D', ArticleItem, &sFDArticle, nullptr, nullptr},
    {'E', ArticleItem, &sFEArticle, nullptr, nullptr}};
// The submenu counts as one item among the five. Its own entries are counted in sFASubmenu alone,
// as findItem searches a single level and does not descend.
const Menu sFMenu = {"\x1b[2JFillers menu\n", sFItems, 5};
const ScreenText sHAPages[] = {"\x1b[2JHumor and Fun A, page 1 of 21\n", "\x1b[2JHumor and Fun A, page 2 of 21\n", "\x1b[2JHumor and Fun A, page 3 of 21\n", "\x1b[2JHumor and Fun A, page 4 of 21\n", "\x1b[2JHumor and Fun A, page 5 of 21\n", "\x1b[2JHumor and Fun A, page 6 of 21\n", "\x1b[2JHumor and Fun A, page 7 of 21\n", "\x1b[2JHumor and Fun A, page 8 of 21\n", "\x1b[2JHumor and Fun A, page 9 of 21\n", "\x1b[2JHumor and Fun A, page 10 of 21\n", "\x1b[2JHumor and Fun A, page 11 of 21\n", "\x1b[2JHumor and Fun A, page 12 of 21\n", "\x1b[2JHumor and Fun A, page 13 of 21\n", "\x1b[2JHumor and Fun A, page 14 of 21\n", "\x1b[2JHumor and Fun A, page 15 of 21\n", "\x1b[2JHumor and Fun A, page 16 of 21\n", "\x1b[2JHumor and Fun A, page 17 of 21\n", "\x1b[2JHumor and Fun A, page 18 of 21\n", "\x1b[2JHumor and Fun A, page 19 of 21\n", "\x1b[2JHumor and Fun A, page 20 of 21\n", "\x1b[2JHumor and Fun A, page 21 of 21\n"};
const Article sHAArticle = {sHAPages, 21, true};
const ScreenText sHBPages[] = {"\x1b[2JHumor and Fun B, page 1 of 6\n", "\x1b[2JHumor and Fun B, page 2 of 6\n", "\x1b[2JHumor and Fun B, page 3 of 6\n", "\x1b[2JHumor and Fun B, page 4 of 6\n", "\x1b[2JHumor and Fun B, page 5 of 6\n", "\x1b[2JHumor and Fun B, page 6 of 6\n"};
const Article sHBArticle = {sHBPages, 6, true};
const ScreenText sHCPages[] = {"\x1b[2JHumor and Fun C, page 1 of 14\n", "\x1b[2JHumor and Fun C, page 2 of 14\n", "\x1b[2JHumor and Fun C, page 3 of 14\n", "\x1b[2JHumor and Fun C, page 4 of 14\n", "\x1b[2JHumor and Fun C, page 5 of 14\n", "\x1b[2JHumor and Fun C, page 6 of 14\n", "\x1b[2JHumor and Fun C, page 7 of 14\n", "\x1b[2JHumor and Fun C, page 8 of 14\n", "\x1b[2JHumor and Fun C, page 9 of 14\n", "\x1b[2JHumor and Fun C, page 10 of 14\n", "\x1b[2JHumor and Fun C, page 11 of 14\n", "\x1b[2JHumor and Fun C, page 12 of 14\n", "\x1b[2JHumor and Fun C, page 13 of 14\n", "\x1b[2JHumor and Fun C, page 14 of 14\n"};
const Article sHCArticle = {sHCPages, 14, true};
// The entries stand in key order, as issue.h asks. findItem itself scans from the front and needs
// no order, but it would never reach a second entry with the same key.
const MenuItem sHItems[] = {{'A', ArticleItem, &sHAArticle, nullptr, nullptr},
    {'B', ArticleItem, &sHBArticle, nullptr, nullptr},
    {'C', ArticleItem, &sHCArticle, nullptr, nullptr}};
const Menu sHMenu = {"\x1b[2JHumor and Fun menu\n", sHItems, 3};
const ScreenText sNPages[] = {"\x1b[2JTallowick News, page 1 of 4\n", "\x1b[2JTallowick News, page 2 of 4\n", "\x1b[2JTallowick News, page 3 of 4\n", "\x1b[2JTallowick News, page 4 of 4\n"};
// Not savable, as the section with key N points at it directly and no menu item does.
const Article sNArticle = {sNPages, 4, false};
const ScreenText sRAPages[] = {"\x1b[2JRoundabout! A, page 1 of 15\n", "\x1b[2JRoundabout! A, page 2 of 15\n", "\x1b[2JRoundabout! A, page 3 of 15\n", "\x1b[2JRoundabout! A, page 4 of 15\n", "\x1b[2JRoundabout! A, page 5 of 15\n", "\x1b[2JRoundabout! A, page 6 of 15\n", "\x1b[2JRoundabout! A, page 7 of 15\n", "\x1b[2JRoundabout! A, page 8 of 15\n", "\x1b[2JRoundabout! A, page 9 of 15\n", "\x1b[2JRoundabout! A, page 10 of 15\n", "\x1b[2JRoundabout! A, page 11 of 15\n", "\x1b[2JRoundabout! A, page 12 of 15\n", "\x1b[2JRoundabout! A, page 13 of 15\n", "\x1b[2JRoundabout! A, page 14 of 15\n", "\x1b[2JRoundabout! A, page 15 of 15\n"};
const Article sRAArticle = {sRAPages, 15, true};
const ScreenText sRBPages[] = {"\x1b[2JRoundabout! B, page 1 of 12\n", "\x1b[2JRoundabout! B, page 2 of 12\n", "\x1b[2JRoundabout! B, page 3 of 12\n", "\x1b[2JRoundabout! B, page 4 of 12\n", "\x1b[2JRoundabout! B, page 5 of 12\n", "\x1b[2JRoundabout! B, page 6 of 12\n", "\x1b[2JRoundabout! B, page 7 of 12\n", "\x1b[2JRoundabout! B, page 8 of 12\n", "\x1b[2JRoundabout! B, page 9 of 12\n", "\x1b[2JRoundabout! B, page 10 of 12\n", "\x1b[2JRoundabout! B, page 11 of 12\n", "\x1b[2JRoundabout! B, page 12 of 12\n"};
const Article sRBArticle = {sRBPages, 12, true};
const ScreenText sRCPages[] = {"\x1b[2JRoundabout! C, page 1 of 28\n", "\x1b[2JRoundabout! C, page 2 of 28\n", "\x1b[2JRoundabout! C, page 3 of 28\n", "\x1b[2JRoundabout! C, page 4 of 28\n", "\x1b[2JRoundabout! C, page 5 of 28\n", "\x1b[2JRoundabout! C, page 6 of 28\n", "\x1b[2JRoundabout! C, page 7 of 28\n", "\x1b[2JRoundabout! C, page 8 of 28\n", "\x1b[2JRoundabout! C, page 9 of 28\n", "\x1b[2JRoundabout! C, page 10 of 28\n", "\x1b[2JRoundabout! C, page 11 of 28\n", "\x1b[2JRoundabout! C, page 12 of 28\n", "\x1b[2JRoundabout! C, page 13 of 28\n", "\x1b[2JRoundabout! C, page 14 of 28\n", "\x1b[2JRoundabout! C, page 15 of 28\n", "\x1b[2JRoundabout! C, page 16 of 28\n", "\x1b[2JRoundabout! C, page 17 of 28\n", "\x1b[2JRoundabout! C, page 18 of 28\n", "\x1b[2JRoundabout! C, page 19 of 28\n", "\x1b[2JRoundabout! C, page 20 of 28\n", "\x1b[2JRoundabout! C, page 21 of 28\n", "\x1b[2JRoundabout! C, page 22 of 28\n", "\x1b[2JRoundabout! C, page 23 of 28\n", "\x1b[2JRoundabout! C, page 24 of 28\n", "\x1b[2JRoundabout! C, page 25 of 28\n", "\x1b[2JRoundabout! C, page 26 of 28\n", "\x1b[2JRoundabout! C, page 27 of 28\n", "\x1b[2JRoundabout! C, page 28 of 28\n"};
const Article sRCArticle = {sRCPages, 28, true};
// A single page still goes in an array, because Article::pages points at a list of pages and not
// at text. A count of 1 is the least that issue.h allows.
const ScreenText sRDPages[] = {"\x1b[2JRoundabout! D, page 1 of 1\n"};
const Article sRDArticle = {sRDPages, 1, true};
// Letters are unique only within one table: 'A' is sRAArticle here but sAArticle in sections. A
// key therefore has to be looked up in the table of the level being shown.
const MenuItem sRItems[] = {{'A', ArticleItem, &sRAArticle, nullptr, nullptr},
    {'B', ArticleItem, &sRBArticle, nullptr, nullptr},
    {'C', ArticleItem, &sRCArticle, nullptr, nullptr},
    {'D', ArticleItem, &sRDArticle, nullptr, nullptr}};
const Menu sRMenu = {"\x1b[2JRoundabout! menu\n", sRItems, 4};
const ScreenText sSAPages[] = {"\x1b[2JSome Reviews A, page 1 of 3\n", "\x1b[2JSome Reviews A, page 2 of 3\n", "\x1b[2JSome Reviews A, page 3 of 3\n"};
const Article sSAArticle = {sSAPages, 3, true};
const ScreenText sSBPages[] = {"\x1b[2JSome Reviews B, page 1 of 1\n"};
const Article sSBArticle = {sSBPages, 1, true};
const ScreenText sSCPages[] = {"\x1b[2JSome Reviews C, page 1 of 1\n"};
const Article sSCArticle = {sSCPages, 1, true};
const ScreenText sSDPages[] = {"\x1b[2JSome Reviews D, page 1 of 1\n"};
const Article sSDArticle = {sSDPages, 1, true};
const ScreenText sSEPages[] = {"\x1b[2JSome Reviews E, page 1 of 1\n"};
const Article sSEArticle = {sSEPages, 1, true};
const ScreenText sSFPages[] = {"\x1b[2JSome Reviews F, page 1 of 1\n"};
const Article sSFArticle = {sSFPages, 1, true};
// B to F lead to articles of one page, yet they are ArticleItem and not ScreenItem as in sBItems.
// That gives them a savable flag, which a bare screen has nowhere to keep.
const MenuItem sSItems[] = {{'A', ArticleItem, &sSAArticle, nullptr, nullptr},
    {'B', ArticleItem, &sSBArticle, nullptr, nullptr},
    {'C', ArticleItem, &sSCArticle, nullptr, nullptr},
    {'D', ArticleItem, &sSDArticle, nullptr, nullptr},
    {'E', ArticleItem, &sSEArticle, nullptr, nullptr},
    {'F', ArticleItem, &sSFArticle, nullptr, nullptr}};
const Menu sSMenu = {"\x1b[2JSome Reviews menu\n", sSItems, 6};
const ScreenText sVAPages[] = {"\x1b[2JViews and News A, page 1 of 2\n", "\x1b[2JViews and News A, page 2 of 2\n"};
const Article sVAArticle = {sVAPages, 2, true};
const ScreenText sVBPages[] = {"\x1b[2JViews and News B, page 1 of 4\n", "\x1b[2JViews and News B, page 2 of 4\n", "\x1b[2JViews and News B, page 3 of 4\n", "\x1b[2JViews and News B, page 4 of 4\n"};
const Article sVBArticle = {sVBPages, 4, true};
const ScreenText sVCPages[] = {"\x1b[2JViews and News C, page 1 of 8\n", "\x1b[2JViews and News C, page 2 of 8\n", "\x1b[2JViews and News C, page 3 of 8\n", "\x1b[2JViews and News C, page 4 of 8\n", "\x1b[2JViews and News C, page 5 of 8\n", "\x1b[2JViews and News C, page 6 of 8\n", "\x1b[2JViews and News C, page 7 of 8\n", "\x1b[2JViews and News C, page 8 of 8\n"};
const Article sVCArticle = {sVCPages, 8, true};
// The positions are key, kind, article, screen, submenu. The three pointers differ in type, so an
// address in the wrong place does not compile, but nullptr fits them all and a missing target goes
// unnoticed.
const MenuItem sVItems[] = {{'A', ArticleItem, &sVAArticle, nullptr, nullptr},
    {'B', ArticleItem, &sVBArticle, nullptr, nullptr},
    {'C', ArticleItem, &sVCArticle, nullptr, nullptr}};
const Menu sVMenu = {"\x1b[2JViews and News menu\n", sVItems, 3};
const ScreenText sWAPages[] = {"\x1b[2JWriter's Block A, page 1 of 12\n", "\x1b[2JWriter's Block A, page 2 of 12\n", "\x1b[2JWriter's Block A, page 3 of 12\n", "\x1b[2JWriter's Block A, page 4 of 12\n", "\x1b[2JWriter's Block A, page 5 of 12\n", "\x1b[2JWriter's Block A, page 6 of 12\n", "\x1b[2JWriter's Block A, page 7 of 12\n", "\x1b[2JWriter's Block A, page 8 of 12\n", "\x1b[2JWriter's Block A, page 9 of 12\n", "\x1b[2JWriter's Block A, page 10 of 12\n", "\x1b[2JWriter's Block A, page 11 of 12\n", "\x1b[2JWriter's Block A, page 12 of 12\n"};
const Article sWAArticle = {sWAPages, 12, true};
const ScreenText sWBPages[] = {"\x1b[2JWriter's Block B, page 1 of 5\n", "\x1b[2JWriter's Block B, page 2 of 5\n", "\x1b[2JWriter's Block B, page 3 of 5\n", "\x1b[2JWriter's Block B, page 4 of 5\n", "\x1b[2JWriter's Block B, page 5 of 5\n"};
const Article sWBArticle = {sWBPages, 5, true};
const ScreenText sWCPages[] = {"\x1b[2JWriter's Block C, page 1 of 4\n", "\x1b[2JWriter's Block C, page 2 of 4\n", "\x1b[2JWriter's Block C, page 3 of 4\n", "\x1b[2JWriter's Block C, page 4 of 4\n"};
const Article sWCArticle = {sWCPages, 4, true};
// A new item D needs its pages and Article above this table, an entry after C, and a count of 4 in
// sWMenu. Without the last step findItem stops after three entries and never finds it.
const MenuItem sWItems[] = {{'A', ArticleItem, &sWAArticle, nullptr, nullptr},
    {'B', ArticleItem, &sWBArticle, nullptr, nullptr},
    {'C', ArticleItem, &sWCArticle, nullptr, nullptr}};
const Menu sWMenu = {"\x1b[2JWriter's Block menu\n", sWItems, 3};
// Each section fills menu or article according to its kind: A and N are articles, the other eight
// are menus. The keys skip letters, so findSection with 'c' runs through all ten entries and
// returns nullptr, while 'h' stops at the fifth.
const Section sections[] = {{'A', "Announcements", ArticleSection, nullptr, &sAArticle},
    {'B', "BBS Tallowick Ads", MenuSection, &sBMenu, nullptr},
    {'E', "Editor's Corner", MenuSection, &sEMenu, nullptr},
    {'F', "Fillers", MenuSection, &sFMenu, nullptr},
    {'H', "Humor and Fun", MenuSection, &sHMenu, nullptr},
    {'N', "Tallowick News", ArticleSection, nullptr, &sNArticle},
    {'R', "Roundabout!", MenuSection, &sRMenu, nullptr},
    {'S', "Some Reviews", MenuSection, &sSMenu, nullptr},
    {'V', "Views and News", MenuSection, &sVMenu, nullptr},
    {'W', "Writer's Block", MenuSection, &sWMenu, nullptr}};
// The phrase with its trailing space is 16 characters; 52 of them make 832, and the final x brings
// the text to the 833 that issue.h states. The terminating NUL comes on top.
const char menuHelp[] = "Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. Main menu help. x";
// The same length from a phrase of 15 characters: 55 x 15 = 825, and eight x's make 833.
const char articleHelp[] = "Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. Article help.. xxxxxxxx";
// Members are filled by position. The 10 must match the entries of sections, since findSection
// reads up to it. One screen too many in either inner list would not compile, but one too few
// would leave a null pointer at its end without an error.
const Issue issue = {
    {"\x1b[2JIntro one\n", "\x1b[2JIntro two\n"},
    "\x1b[2JMain menu\n",
    sections, 10, menuHelp, articleHelp,
    {"\x1b[2JClosing one\n", "\x1b[2JClosing two\n", "\x1b[2JClosing three\n"},
};

}  // namespace

// Stands outside the unnamed namespace as the way in for other files, while the tables' own names
// stay local to this one and cannot clash. Each call refers to the same constant object of static
// lifetime, so callers may keep the reference and have nothing to free.
const Issue& theIssue() { return issue; }
