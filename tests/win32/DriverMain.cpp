// V4ConvDriver.exe: "make-inputs DIR" writes the driver's own input files; "run KEY=VALUE..." runs
// every test (or those whose names contain one of the comma-separated words of filter=WORD,...),
// ending with "N passed, M failed".
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Driver.h"
#include "InputFiles.h"
#include "cli/WidePath.h"

namespace {

// Tests add themselves to a shared list through static TestRegistrar objects before main starts,
// and main then either writes the input files or walks that list. For each selected test it sets
// the current name and zeroes the failure count. Checks made during the test raise that count
// through RecordFailure, and the count alone decides the verdict. TestFolder relies on the same
// current name, so both are meaningful only while a test runs.
struct RegisteredTest {
  const char* name;
  TestFunction function;
};

// The list is a local static so that it is built on first use: registrars in other source files
// may run before this file's own globals are initialised.
std::vector<RegisteredTest>& Registry() {
  static std::vector<RegisteredTest> tests;
  return tests;
}

const char* currentTest = "";
int currentFailures = 0;

// Whether name holds one of the comma-separated words of filter; an empty filter takes every name.
bool Selected(const std::string& filter, const char* name) {
  if (filter.empty()) return true;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = filter.find(',', start);
    // Without a further comma, npos - start is still a huge count, which substr cuts at the end of
    // the string. Empty words are skipped below, since strstr would find them in every name.
    const std::string word = filter.substr(start, comma - start);
    if (!word.empty() && std::strstr(name, word.c_str()) != nullptr) return true;
    if (comma == std::string::npos) return false;
    start = comma + 1;
  }
}

// Leaves value untouched when the key differs, so calls can be chained. Only the first "="
// separates: "work=a=b" gives "a=b".
bool SetPath(const std::string& argument, const char* key, std::string& value) {
  const std::string prefix = std::string(key) + "=";
  if (argument.compare(0, prefix.size(), prefix) != 0) return false;
  value = argument.substr(prefix.size());
  return true;
}

}  // namespace

TestRegistrar::TestRegistrar(const char* name, TestFunction function) {
  Registry().push_back({name, function});
}

void RecordFailure(const char* file, int line, const std::string& what) {
  const char* base = std::strrchr(file, '/');
  std::printf("    %s:%d: %s\n", base != nullptr ? base + 1 : file, line, what.c_str());
  // Flushed at once so that the message is not lost if the test later hangs or crashes.
  std::fflush(stdout);
  ++currentFailures;
}

std::string TestFolder() {
  const std::string folder = Join(paths.work, currentTest);
  CreateDirectoryW(Utf8ToWide(folder).c_str(), nullptr);
  return folder;
}

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "make-inputs") == 0) {
    MakeInputs(argv[2]);
    return 0;
  }
  if (argc < 2 || std::strcmp(argv[1], "run") != 0) {
    std::fprintf(stderr,
                 "usage: V4ConvDriver make-inputs DIR | run program=... probe=... work=... "
                 "inputs=... expected=... shots=... [samples=...] [console=...] [unwritable=...] "
                 "[filter=...]\n");
    return 2;
  }
  std::string filter;
  for (int i = 2; i < argc; ++i) {
    const std::string argument = argv[i];
    // The chain stops at the first key that matches; a repeated key overwrites the earlier value.
    if (!(SetPath(argument, "program", paths.program) || SetPath(argument, "probe", paths.probe) ||
          SetPath(argument, "work", paths.work) || SetPath(argument, "inputs", paths.inputs) ||
          SetPath(argument, "expected", paths.expected) ||
          SetPath(argument, "samples", paths.samples) || SetPath(argument, "shots", paths.shots) ||
          SetPath(argument, "unwritable", paths.unwritable) ||
          SetPath(argument, "console", paths.console) || SetPath(argument, "filter", filter))) {
      std::fprintf(stderr, "unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  CreateDirectoryA(paths.work.c_str(), nullptr);
  CreateDirectoryA(paths.shots.c_str(), nullptr);

  int passed = 0;
  int failed = 0;
  for (const RegisteredTest& test : Registry()) {
    if (!Selected(filter, test.name)) continue;
    currentTest = test.name;
    currentFailures = 0;
    std::printf("[ RUN    ] %s\n", test.name);
    std::fflush(stdout);
    // The unsigned subtraction below stays right even if the tick count wraps during the test.
    const DWORD start = GetTickCount();
    try {
      // REQUIRE records its failure before throwing, so an aborted test counts as failed.
      // Unwinding also destroys the test's App.
      test.function();
    } catch (const TestAborted&) {
      std::printf("    (the test stopped at the failed check above)\n");
    }
    const bool ok = currentFailures == 0;
    std::printf("[ %s ] %s (%lu ms)\n", ok ? "    OK" : "FAILED", test.name,
                static_cast<unsigned long>(GetTickCount() - start));
    std::fflush(stdout);
    (ok ? passed : failed) += 1;
  }
  std::printf("%d passed, %d failed\n", passed, failed);
  // Status 1 means failed tests, while 2 is kept for bad arguments.
  return failed == 0 ? 0 : 1;
}
