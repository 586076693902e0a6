// Start-up and the main menu.
#pragma once

// The process entry: start-up, then the main menu until the reader quits.
[[noreturn]] void runMainMenu(int argc, char** argv);
