// How this run of the reader goes: plain or not, a door or not. Both are set
// once, before the main menu, and read everywhere after.
#pragma once

// 1 when the reader runs in plain mode (the switch /0), else 0; fixed once
// start-up is over.
extern int plainMode;

// 1 when the reader runs as a door, for a caller of a bulletin board: F2
// does nothing and no file is ever written. Set before start-up by the
// entry point; nothing changes it afterwards.
extern int doorMode;
