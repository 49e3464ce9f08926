#pragma once

#include "extract/FileKind.h"

// The body of a job: recognises the host's open input by its exact size and runs the extractor of
// its kind, which hands every picture to EmitImage and reports progress as it goes. An input of no
// known size is reported to the host and nothing is read. Returns the kind that was recognised.
// Uses tocBuffer, pixelBuffer and rawBuffer of converterState; never opens or closes the input.
FileKind ExtractFile();
