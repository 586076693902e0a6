// Waiting for a key that is pressed now, not one typed ahead.
#pragma once

// Drops every pending key code, then waits for one more and returns it.
int waitKey();
// Drops every pending key code without waiting.
void dropPendingKeys();
