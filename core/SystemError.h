// A failure that the system reported to a program: a file that could not be read, written or
// closed. The core (for its output files) and the packer (for an edit that could not be read) carry
// it as a value for the program that met it, which alone has its words: v4conv's are the system's
// text for its code, or its own sentence for a reason of its own (cli/CliSystem.h, CliErrorText).
#pragma once

#include <cstdint>
#include <string>

struct SystemError {
  int32_t code = 0;    // the system's code of the failure (errno, GetLastError()); 0: it told none
  int32_t reason = 0;  // the program's own reason, where the system told none; 0: none

  bool Known() const { return code != 0 || reason != 0; }
  bool operator==(const SystemError&) const = default;
};

// The words of error, for a message that says it after a colon, from the program that installed
// its words (UseSystemErrorWords); without them, the system's code as a number.
std::string SystemErrorText(const SystemError& error);

// Makes words the function that SystemErrorText asks; null for none, the default. Called once by
// the program at its start, before any thread of its own, as UseWordCatalog is.
void UseSystemErrorWords(std::string (*words)(const SystemError& error));
