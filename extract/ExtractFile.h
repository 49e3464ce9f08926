#pragma once

#include "extract/FileKind.h"

// The body of a job: recognises the host's open input by its exact size and walks it with the walk
// of its kind (WalkGameFile), handing every picture to EmitImage in converterState's buffers and
// reporting progress and skipped pictures to the host as it goes. An input of no known size is
// reported to the host and nothing is read. Returns the kind that was recognised. Never opens or
// closes the input.
FileKind ExtractFile();
