// Writes velto's manual pages and shell completions at build time, from the
// same command table the parser reads, so that they cannot drift from it.
//   velto-docs velto.1|velto-sim.1|bash|zsh|fish OUTPUT
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "completions.h"
#include "man_pages.h"

int main(int argc, char** argv) {
  using namespace velto::docs;
  const std::map<std::string, std::function<std::string()>> documents = {
      {"velto.1", velto_man_page},
#ifdef VELTO_DOCS_SIM
      {"velto-sim.1", sim_man_page},
#endif
      {"bash", bash_completion},
      {"zsh", zsh_completion},
      {"fish", fish_completion},
  };
  auto document = argc == 3 ? documents.find(argv[1]) : documents.end();
  if (document == documents.end()) {
    std::fputs("usage: velto-docs velto.1|velto-sim.1|bash|zsh|fish OUTPUT\n", stderr);
    return 2;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << document->second();
  out.close();
  if (!out) {
    std::fprintf(stderr, "velto-docs: cannot write '%s'\n", argv[2]);
    return 1;
  }
  return 0;
}
