// The page learns where the program is: it reads the place text itself, at
// its own moments (each key wait), through Module.page.place(), from a copy
// the side keeps at one address for the whole run.
#pragma once

// Tells the page where the copy is; once, as the page's side starts.
void showPlaceToPage();
// The program is at this place now (ConsoleSide::placeChanged).
void placeForPage(const char* place);
