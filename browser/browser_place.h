// The page learns where the program is (dos/place.h): it reads the place
// text itself, at its own moments (each key wait), through Module.page.place().
#pragma once

void showPlaceToPage();
