// What the reader does about a door's limits: a warning in a console window
// over the screen, which any key takes down again, and the end of time. The
// inactivity warning speaks to the caller by the name the caller's side
// gives (console().caller), and the time-left warning says how many
// minutes are left.
#pragma once

// For Console::onLimit: KeyIdleWarning and KeyTimeWarning show their
// warning and return once a key has taken it down (that key does nothing
// else); KeyTimeUp ends the process through endOfTime.
void answerDoorLimit(int event);

// F2 in a door: a note in the same window that saving is for readers on
// their own machine; a key takes it down, and the screen is as it was.
void showSavingNote();
