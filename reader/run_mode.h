// How this run of the reader goes: plain or not, a door or not. Both are set
// once, before the main menu, and read everywhere after.
#pragma once

// The reader runs in plain mode (the switch /0); fixed once start-up is
// over.
extern bool plainMode;

// The reader runs as a door, for a caller of a bulletin board: F2 does
// nothing and no file is ever written. Set before start-up by the entry
// point; nothing changes it afterwards.
extern bool doorMode;
