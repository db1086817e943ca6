/*
 * Command-line front end for ApiReference. It reads the headers under SOURCE_DIR, prints every
 * problem found, and exits with 1 if there is any. Otherwise it writes the Markdown reference, to
 * standard output when no file is named, or, with --addresses first, the address table to the
 * named file. A wrong argument count prints the usage and exits with 2.
 */
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/apiref/ApiReference.h"

namespace {

constexpr const char* USAGE =
    "usage:\n"
    "  apiref SOURCE_DIR [OUTPUT.md]           write the procedural API's reference\n"
    "  apiref --addresses SOURCE_DIR OUT.cpp   write the table of the API's function addresses\n";

int Write(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  // Flushing surfaces a failed open as well as a failed write, since either leaves the stream in a
  // failed state.
  if (!file.flush()) {
    std::cerr << "apiref: cannot write " << path << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool addresses = !args.empty() && args[0] == "--addresses";
  if (addresses) args.erase(args.begin());
  if (args.empty() || args.size() > 2 || (addresses && args.size() != 2)) {
    std::cerr << USAGE;
    return 2;
  }
  std::vector<std::string> problems;
  const std::vector<ApiReference::Section> sections = ApiReference::Read(args[0], problems);
  for (const std::string& problem : problems) std::cerr << "apiref: " << problem << "\n";
  if (!problems.empty()) return 1;

  if (addresses) return Write(args[1], ApiReference::AddressTable(sections));
  const std::string markdown = ApiReference::Markdown(sections);
  if (args.size() == 1) {
    std::cout << markdown;
    return 0;
  }
  return Write(args[1], markdown);
}
