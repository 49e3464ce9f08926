// The checks a harness makes beyond "no crash". A failed check prints what broke and aborts, so
// that libFuzzer keeps the input as a crash and the replay program fails its test.
#pragma once

#define FUZZ_CHECK(condition, ...)                                                  \
  do {                                                                              \
    if (!(condition)) FuzzCheckFailed(__FILE__, __LINE__, #condition, __VA_ARGS__); \
  } while (0)

#include <cstddef>
#include <cstdint>

// The index of the first byte from `from` to count that is not value, or count when all are.
std::size_t FirstByteNot(const uint8_t* bytes, std::size_t from, std::size_t count, uint8_t value);

// Prints file, line, the condition and a printf-style explanation to standard error, then aborts.
[[noreturn]] void FuzzCheckFailed(const char* file, int line, const char* condition,
                                  const char* format, ...) __attribute__((format(printf, 4, 5)));
