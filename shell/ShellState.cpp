/*
 * Defines the single shellState, whose static storage starts out zeroed.
 */
#include "shell/ShellState.h"

ShellState shellState;
