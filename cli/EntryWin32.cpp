// v4conv's entry point on Windows: a console program with a wide entry point (linked with
// -municode), so that its arguments arrive in UTF-16 whatever the system's code page. They are
// converted to UTF-8 here, once; the paths among them go back to UTF-16 at each file function.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/CliMain.h"
#include "cli/WidePath.h"

int wmain(int argc, wchar_t** argv) {
  // The standard streams carry the same bytes as on other systems: no "\r\n" for "\n".
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(WideToUtf8(argv[i]));
  return CliMain(arguments);
}
