#pragma once

// True when this build has libpng. Without it (PngUnavailable.cpp) EncodePng and DecodePng fail
// on every picture, and the command-line tool refuses PNG output up front.
bool PngAvailable();
