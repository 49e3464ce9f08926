/*
 * Turns a SystemError into message text through one process-wide function pointer, falling back to
 * a translated template with a bare number.
 */
#include "core/SystemError.h"

#include "core/Words.h"

namespace {

std::string (*programWords)(const SystemError&) = nullptr;  // the program's, or null for none

}  // namespace

void UseSystemErrorWords(std::string (*words)(const SystemError& error)) { programWords = words; }

std::string SystemErrorText(const SystemError& error) {
  if (programWords != nullptr) return programWords(error);
  return Words("error {1}", error.code != 0 ? error.code : error.reason);
}
