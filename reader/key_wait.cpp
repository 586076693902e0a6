/*
 * Discards keys typed ahead, so an old keypress cannot answer a new screen.
 */
#include "reader/key_wait.h"

#include "dos/services.h"

void dropPendingKeys()
{
    while (keyPending())
        readKey();
}

int waitKey()
{
    dropPendingKeys();
    return readKey();
}
