// v4conv mask: a layer for each picture that shows which of its pixels an edit may change.
#pragma once

#include "cli/CliOptions.h"

// Writes into options.outputDirectory, for each picture of each game file of options.files (a
// folder is searched as convert searches it) that has pixels an edit may not change freely, its
// mask as NAME.mask.png (MaskPng), each under a temporary name and renamed when whole; with
// options.everyMask, for every picture. One line on standard output for each picture counts its
// pixels of each kind, unless options.quiet. Returns the exit status: 0; 1 when two inputs are of
// one kind; 2 when an input could not be read, a picture was skipped or a mask could not be
// written; 130 or 143 when interrupted.
int RunMaskCommand(const CliOptions& options);
