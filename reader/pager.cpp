#include "reader/pager.h"

#include "content/screen_stream.h"
#include "reader/article_saving.h"
#include "reader/extended_keys.h"
#include "reader/main_menu.h"

namespace {

constexpr char PagerPrompt[] = "\n   <D>Pgdown  <U>PgUp  <B>Begin  <L>Last Page   <ESC>Quit this article";
constexpr char ClearScreen[] = "\x1b[2J";
constexpr PagerResult NoMove = -3;

PagerResult previous(std::int16_t page) { return page == 0 ? 0 : static_cast<PagerResult>(page - 1); }

PagerResult mapKey(int key, std::int16_t page, std::int16_t count)
{
    switch (key) {
    case 27: return PagerQuit;
    case 'B':
    case 'b': return 0;
    case 'D':
    case 'd': return static_cast<PagerResult>(page + 1);
    case 'L':
    case 'l': return static_cast<PagerResult>(count - 1);
    case 'U':
    case 'u': return previous(page);
    case 0:
        switch (readExtendedKey(ArticleHelp)) {
        case 0x3C: return PagerSave;
        case 0x49: return previous(page);
        case 0x51: return static_cast<PagerResult>(page + 1);
        case 0x47: return 0;
        case 0x4F: return static_cast<PagerResult>(count - 1);
        default: return NoMove;
        }
    default: return NoMove;
    }
}

}  // namespace

PagerResult askPage(std::int16_t page, std::int16_t count)
{
    writeStdout(PagerPrompt);
    for (;;) {
        const PagerResult r = mapKey(waitKey(), page, count);
        if (r != NoMove)
            return r;
    }
}

void pageArticle(const Article& article)
{
    if (article.savable)
        writeStdout(ClearScreen);
    std::int16_t current = 0;
    showScreen(article.pages[current]);
    for (;;) {
        PagerResult r = askPage(current, article.pageCount);
        if (r == PagerQuit || r == article.pageCount)
            return;
        if (r == PagerSave) {
            if (article.savable) {
                if (askSaveFile() != 0)
                    return;
                for (std::int16_t i = 0; i < article.pageCount; ++i)
                    writePageText(article.pages[i]);
                if (!closeSaveStream())
                    showSaveFailed();
            } else {
                showCannotSave();
            }
            r = 0;
        }
        current = r;
        showScreen(article.pages[current]);
    }
}
