// Opening the reader at a place (--at): the keys that lead there are pressed
// for it at its key waits, and only the screen they reach is shown.
#pragma once

// Puts the replay of the keys to path (reader/place_keys.h) in front of the
// console's keys; called once, after the side is chosen and before start-up.
void openAt(const char* path);
