// What the reader does about a door's limits: a warning in a console window
// over the screen, which any key takes down again, and the end of time.
#pragma once

// For Console::onLimit: KeyIdleWarning and KeyTimeWarning show their
// warning and return once a key has taken it down (that key does nothing
// else); KeyTimeUp ends the process through endOfTime.
void answerDoorLimit(int event);
