// Chooses, for this process, where the emulated console's picture goes and
// where its keys come from, from what standard input and output are.
#pragma once

// A terminal on either side becomes the local terminal session; a socket is
// a caller's connection; anything else is a recording of keys and a DOS
// byte stream.
void startConsole();
