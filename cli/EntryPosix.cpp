// v4conv's entry point on POSIX systems: the arguments are taken as the UTF-8 they are.
#include "cli/CliMain.h"
#include "cli/CliSystem.h"

int main(int argc, char** argv) {
  UseUserLanguage();
  return CliMain(std::vector<std::string>(argv + 1, argv + argc));
}
