#include "console/console.h"
#include "reader/main_menu.h"

int main(int argc, char** argv)
{
    startConsole();
    runMainMenu(argc, argv);
}
