/*
 * Shows an article page by page and turns keys into moves. pageArticle draws a page and calls
 * askPage, which loops over mapKey until a key means something; the result is a page index, the
 * page count, or a negative code. Pages count from 0, so moving on from the last page yields the
 * count and leaves the article.
 */
#include "reader/pager.h"

#include "content/screen_stream.h"
#include "dos/key_codes.h"
#include "reader/article_saving.h"
#include "reader/door_warning.h"
#include "reader/extended_keys.h"
#include "reader/key_wait.h"
#include "reader/place_tracking.h"
#include "reader/presentation.h"
#include "reader/run_mode.h"

namespace {

// Local to the key loop: askPage swallows it, so pageArticle never sees it.
constexpr PagerResult NoMove = -3;

PagerResult previous(std::int16_t page) { return page == 0 ? 0 : static_cast<PagerResult>(page - 1); }

PagerResult mapKey(int key, std::int16_t page, std::int16_t count)
{
    switch (key) {
    case key::Esc: return PagerQuit;
    case 'B':
    case 'b': return 0;
    case 'D':
    // On the last page this equals count: index 2 of 3 pages gives 3, which pageArticle takes as
    // leaving.
    case 'd': return static_cast<PagerResult>(page + 1);
    case 'L':
    case 'l': return static_cast<PagerResult>(count - 1);
    case 'U':
    case 'u': return previous(page);
    case key::ExtendedKey:
        switch (readExtendedKey(ArticleHelp)) {
        case scan::F2:
            if (doorMode) {
                showSavingNote();  // a caller saves nothing on the host
                return NoMove;
            }
            return PagerSave;
        case scan::PgUp: return previous(page);
        case scan::PgDn: return static_cast<PagerResult>(page + 1);
        case scan::Home: return 0;
        case scan::End: return static_cast<PagerResult>(count - 1);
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
    placePage(current);
    showScreen(article.pages[current]);
    for (;;) {
        PagerResult r = askPage(current, article.pageCount);
        if (r == PagerQuit || r == article.pageCount)
            return;
        if (r == PagerSave) {
            if (article.savable) {
                // A nonzero answer leaves the whole article, not just the dialog.
                if (askSaveFile() != 0)
                    return;
                for (std::int16_t i = 0; i < article.pageCount; ++i)
                    writePageText(article.pages[i]);
                if (!closeSaveStream())
                    showSaveFailed();
            } else {
                showCannotSave();
            }
            // After a save or its refusal the reader starts again at the first page; the negative
            // code must not reach the index below.
            r = 0;
        }
        current = r;
        placePage(current);
        showScreen(article.pages[current]);
    }
}
