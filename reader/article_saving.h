// Saving an article to a text file, and the message for an article that
// cannot be saved.
#pragma once
#include "content/issue.h"
#include "reader/save_file.h"

// The file being saved; open only from a successful askSaveFile until
// closeSaveStream.
extern SaveFile saveStream;

constexpr int SaveNameMax = 59;

// The save dialog. 0: saveStream is open and holds the notice header.
// 1: the reader pressed Esc, or the file could not be opened.
int askSaveFile();
// Appends one page to saveStream, its escape sequences dropped.
void writePageText(ScreenText page);
// Closes saveStream; false when anything written to it was lost.
bool closeSaveStream();
// Tells the reader that the file just written is not whole; waits for a key.
void showSaveFailed();
void showCannotSave();
