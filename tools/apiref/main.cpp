#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/apiref/ApiReference.h"

// apiref SOURCE_DIR [OUTPUT]: writes the reference of the procedural API of the tree at
// SOURCE_DIR to OUTPUT, or to standard output.
int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: apiref SOURCE_DIR [OUTPUT.md]\n";
    return 2;
  }
  std::vector<std::string> problems;
  const std::vector<ApiReference::Section> sections = ApiReference::Read(argv[1], problems);
  for (const std::string& problem : problems) std::cerr << "apiref: " << problem << "\n";
  if (!problems.empty()) return 1;

  const std::string markdown = ApiReference::Markdown(sections);
  if (argc == 2) {
    std::cout << markdown;
    return 0;
  }
  std::ofstream file(argv[2], std::ios::binary);
  file << markdown;
  if (!file.flush()) {
    std::cerr << "apiref: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
