/*
 * Defines the two mode flags, both false unless set.
 */
#include "reader/run_mode.h"

bool plainMode = false;
bool doorMode = false;
