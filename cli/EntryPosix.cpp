// v4conv's entry point on POSIX systems: the arguments are taken as the UTF-8 they are.
#include "cli/CliMain.h"

int main(int argc, char** argv) { return CliMain(std::vector<std::string>(argv + 1, argv + argc)); }
