#include "reader/article_saving.h"

#include <cstdint>

#include "dos/key_codes.h"
#include "dos/services.h"
#include "reader/draw_box.h"
#include "reader/run_mode.h"

SaveFile saveStream;

namespace {

// 70 bytes; its three LF are stored as CR LF.
constexpr char SaveHeader[] = "\n       \xCC\xCD\xCD\xCD\xCD"
                              "This article is Copyrighted (c) Brisquell Magazine"
                              "\xCD\xCD\xCD\xCD\xB9\n\n";
static_assert(sizeof SaveHeader - 1 == 70);

// The name of the file last opened, for the message when its writing fails.
char savedName[SaveNameMax + 1];

// The dialog's panel, where the name is typed and echoed.
constexpr Rect Dialog = SaveBox.panel;
constexpr int DialogCells = (Dialog.right - Dialog.left + 1) * (Dialog.bottom - Dialog.top + 1);

bool isLetter(unsigned char b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

}  // namespace

int askSaveFile()
{
    if (doorMode)
        return 1;  // never a file on the host under a caller's name
    char name[SaveNameMax + 1] = {};
    int length = 0;
    drawBox(SaveBox);
    writeInWindow("\n\r\n\r       Save this article as :");
    writeInWindow("\n\r       ( ESC to abort )");
    writeInWindow("\n\r\n\r       ");

    // Where each character of the name was echoed, so that Backspace blanks
    // its own cell; and the dialog as it stood before each echo, so that an
    // ignored key can be taken back whole, even when its echo scrolled the window.
    int echoCol[SaveNameMax], echoRow[SaveNameMax];
    std::uint8_t beforeEcho[DialogCells * 2];
    for (;;) {
        int col, row;
        windowCursor(&col, &row);
        saveRect(Dialog.left, Dialog.top, Dialog.right, Dialog.bottom, beforeEcho);
        const int key = readKeyEcho();
        if (key == key::Esc)
            return 1;
        if (key == key::Backspace) {
            if (length > 0) {
                name[--length] = '\0';
                int nowCol, nowRow;
                windowCursor(&nowCol, &nowRow);
                if (nowCol == echoCol[length] && nowRow == echoRow[length]) {
                    writeInWindow(" \b");
                } else {
                    // The character stood in the window's last column, so the
                    // cursor had wrapped and the backspace stopped at the edge.
                    gotoInWindow(echoCol[length], echoRow[length]);
                    writeInWindow(" ");
                    gotoInWindow(echoCol[length], echoRow[length]);
                }
            }
            continue;
        }
        if (key == key::Enter && length > 0) {
            writeInWindow("\r");
            break;
        }
        if (key == key::Enter || length == SaveNameMax) {
            // Nothing to end yet, or no room left: the key is ignored.
            restoreRect(Dialog.left, Dialog.top, Dialog.right, Dialog.bottom, beforeEcho);
            gotoInWindow(col, row);
            continue;
        }
        if (key != 0) {
            echoCol[length] = col;
            echoRow[length] = row;
            name[length++] = static_cast<char>(key);
        }
    }

    if (!saveStream.open(name)) {
        printInWindow("\n\r  Sorry, Brisquell Magazine\n\r  cannot open %s", name);
        readKey();
        return 1;
    }
    for (int i = 0; i <= length; ++i)
        savedName[i] = name[i];
    setTextColor(SavingForeground);
    writeInWindow("\n\r\n\r    >>>>>Saving this article<<<<<");
    setTextWindow(FullScreen.left, FullScreen.top, FullScreen.right, FullScreen.bottom);
    saveStream.write(SaveHeader);
    return 0;
}

void writePageText(ScreenText page)
{
    int column = 0;
    for (const auto* p = reinterpret_cast<const unsigned char*>(page); *p; ++p) {
        if (*p == key::Esc) {
            while (p[1] && !isLetter(p[1]))
                ++p;
            if (!p[1])
                return;
            ++p;
            continue;
        }
        if (column >= 80 || *p == '\n') {
            saveStream.put('\r');
            column = 0;
        }
        saveStream.put(*p);
        ++column;
    }
}

bool closeSaveStream() { return saveStream.close(); }

void showSaveFailed()
{
    drawBox(SaveBox);
    printInWindow("\n\r\n\r  Sorry, Brisquell Magazine\n\r  could not save this article to\n\r  %s"
                  "\n\r\n\r  Hit any key to continue. . .",
                  savedName);
    readKey();
}

void showCannotSave()
{
    drawBox(SaveBox);
    writeInWindow("\n\r\n\r   Sorry.\n\r   Announcement and\n\r   Tallowick Information cannot\n\r"
                  "   be saved to a file.\n\r\n\r   Hit any key to continue. . .");
    readKey();
}
