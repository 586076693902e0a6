/*
 * Both modes are off unless start-up sets them to 1.
 */
#include "reader/run_mode.h"

int plainMode = 0;
int doorMode = 0;
