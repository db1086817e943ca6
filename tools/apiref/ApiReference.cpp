/*
 * Turns the engine's API headers into a Markdown reference and a C++ table of function addresses.
 * Read loads the umbrella header, keeps its engine/api/ includes through ApiIncludes and appends
 * LEVEL_HEADER. ParseHeader then reads each header line by line into a Section: a title, an
 * introduction, and groups of constants and functions. Layout errors go into one shared `problems`
 * list. Markdown and AddressTable only walk the finished sections; AddressTable relies on
 * PointerType to take each address at its declared type.
 */
#include "tools/apiref/ApiReference.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

constexpr const char* API_FOLDER = "engine/api/";

// When the prefix is longer than the text, compare clamps to the text's length and the strings
// differ, so the result is false.
bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// Strips spaces, tabs and carriage returns at both ends, so lines from CRLF files compare cleanly.
// A line made only of these gives "".
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Runs of white space become one space, so that a declaration wrapped over lines reads as one.
std::string OneLine(const std::string& text) {
  std::string out;
  bool space = false;
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      // A space is owed only once something has been written, and it is emitted only before the
      // next character. Leading and trailing runs therefore vanish: "  int  f( )\n" becomes "int
      // f( )".
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

std::string Joined(const std::vector<std::string>& lines, size_t first) {
  std::string text;
  // Joins lines[first..] with single spaces. With `first` past the end, as for a one-line comment
  // block used as a title, the result is "".
  for (size_t i = first; i < lines.size(); ++i) text += (text.empty() ? "" : " ") + lines[i];
  return text;
}

// The identifier right before the parameter list; empty when there is none.
std::string FunctionName(const std::string& signature) {
  // The name is taken from the first '(' only, walking back over letters, digits and underscores.
  // "int PositionEntity(TEntity* ent)" gives PositionEntity, while "int f (int)" gives "" because
  // a space precedes the parenthesis.
  const size_t open = signature.find('(');
  if (open == std::string::npos) return "";
  size_t start = open;
  while (start > 0 && (std::isalnum(static_cast<unsigned char>(signature[start - 1])) != 0 ||
                       signature[start - 1] == '_')) {
    --start;
  }
  return signature.substr(start, open - start);
}

// Lines that declare no function: preprocessor lines and forward declarations of classes.
bool IsScaffolding(const std::string& line) {
  // Only the line's start is tested. ParseHeader skips such lines whole and discards any comment
  // directly above them.
  return StartsWith(line, "#") || StartsWith(line, "class ") || StartsWith(line, "struct ");
}

// `inline constexpr int NAME = VALUE;` read as NAME and VALUE; false for any other line.
bool ReadConstant(const std::string& line, std::string& name, std::string& value) {
  // The line must be non-empty because its last character is read; ParseHeader only calls this
  // after skipping empty lines.
  const std::string prefix = StartsWith(line, "inline ") ? "inline constexpr int " : "constexpr int ";
  const size_t equals = line.find('=');
  if (!StartsWith(line, prefix) || equals == std::string::npos || line.back() != ';') return false;
  name = Trimmed(line.substr(prefix.size(), equals - prefix.size()));
  // The value runs from after '=' up to, but not including, the final ';'. "inline constexpr int
  // KEY_ESCAPE = 27;" gives KEY_ESCAPE and 27, while "constexpr int N;" fails for want of '='.
  value = Trimmed(line.substr(equals + 1, line.size() - equals - 2));
  return !name.empty() && !value.empty();
}

// A parameter's type: the parameter without its name.
std::string ParameterType(const std::string& parameter) {
  size_t name = parameter.size();
  while (name > 0 && (std::isalnum(static_cast<unsigned char>(parameter[name - 1])) != 0 ||
                      parameter[name - 1] == '_')) {
    --name;
  }
  const std::string type = Trimmed(parameter.substr(0, name));
  // Trailing identifier characters are stripped: "TMesh* mesh" gives TMesh*. An unnamed parameter
  // such as "float" strips to nothing, so the whole parameter is kept as its type.
  return type.empty() ? parameter : type;
}

// GitHub's anchor of a heading: lower case, spaces as hyphens, other punctuation dropped.
std::string Anchor(const std::string& heading) {
  // For example, "Input (keys)" becomes "input-keys": the space turns into a hyphen and the
  // brackets are dropped.
  std::string anchor;
  for (const char c : heading) {
    if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
      anchor += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (c == ' ' || c == '-') {
      anchor += '-';
    }
  }
  return anchor;
}

}  // namespace

std::vector<std::string> ApiReference::ApiIncludes(const std::string& umbrella_text) {
  std::vector<std::string> headers;
  std::istringstream lines(umbrella_text);
  const std::string include = "#include \"";
  for (std::string line; std::getline(lines, line);) {
    line = Trimmed(line);
    // Only quoted includes whose path starts with engine/api/ are kept, in file order;
    // angle-bracket includes and other folders are ignored.
    if (!StartsWith(line, include + API_FOLDER)) continue;
    // The search starts just after the opening quote. A line with no closing quote is skipped, and
    // the kept path keeps its folder, as in engine/api/MeshFunctions.h.
    const size_t end = line.find('"', include.size());
    if (end == std::string::npos) continue;
    headers.push_back(line.substr(include.size(), end - include.size()));
  }
  return headers;
}

ApiReference::Section ApiReference::ParseHeader(const std::string& header,
                                                const std::string& text,
                                                std::vector<std::string>& problems) {
  Section section;
  section.header = header;
  std::vector<std::string> comment;  // the comment block read since the last declaration
  std::string declaration;           // a declaration read so far, until its semicolon
  bool titled = false;

  // A comment block followed by a blank line: the title and introduction, then headings.
  const auto end_block = [&] {
    if (comment.empty()) return;
    if (!titled) {
      section.title = comment[0];
      section.intro = Joined(comment, 1);
      titled = true;
    } else {
      section.groups.push_back(Group{Joined(comment, 0), {}, {}});
    }
    comment.clear();
  };

  std::istringstream lines(text);
  int number = 0;
  for (std::string raw; std::getline(lines, raw);) {
    ++number;
    const std::string line = Trimmed(raw);
    // Comments, blank lines, scaffolding and constants are recognised only between declarations.
    // Once a declaration has begun, each following line is appended to it until one ends in ';'.
    if (declaration.empty()) {
      if (StartsWith(line, "//")) {
        comment.push_back(Trimmed(line.substr(2)));
        continue;
      }
      if (line.empty()) {
        end_block();
        continue;
      }
      // Preprocessor lines and forward declarations drop the comment directly above them, so that
      // comment becomes neither a title nor a function's description.
      if (IsScaffolding(line)) {
        comment.clear();
        continue;
      }
      Constant constant;
      if (ReadConstant(line, constant.name, constant.value)) {
        // Constants met before any heading go into an unnamed first group, and their comment is
        // discarded.
        if (section.groups.empty()) section.groups.push_back(Group{});
        section.groups.back().constants.push_back(constant);
        comment.clear();
        continue;
      }
    }
    declaration += " " + line;
    if (line.back() != ';') continue;

    Function function;
    // Drops the final ';'. OneLine also removes the leading space added when lines are appended,
    // so " int F(int a," and " int b);" become "int F(int a, int b)".
    function.signature = OneLine(declaration.substr(0, declaration.size() - 1));
    function.name = FunctionName(function.signature);
    function.description = Joined(comment, 0);
    declaration.clear();
    comment.clear();
    // `number` counts every line read, so problems point at the line holding the declaration's
    // semicolon.
    const std::string where = header + ":" + std::to_string(number) + ": ";
    if (function.name.empty()) {
      problems.push_back(where + "not a function declaration: " + function.signature);
      continue;
    }
    // An undescribed function is still listed; it is only reported.
    if (function.description.empty()) {
      problems.push_back(where + function.name + " has no description above it");
    }
    if (section.groups.empty()) section.groups.push_back(Group{});
    section.groups.back().functions.push_back(function);
  }
  // Text that ends mid-declaration loses that declaration, which is reported but not added.
  if (!declaration.empty()) problems.push_back(header + ": a declaration without its semicolon");
  // end_block runs only on blank lines, so a header whose first comment block is never followed by
  // one stays untitled.
  if (section.title.empty()) problems.push_back(header + ": no title comment");
  return section;
}

std::vector<ApiReference::Section> ApiReference::Read(const std::string& source_dir,
                                                      std::vector<std::string>& problems) {
  // A file that cannot be opened is reported and skipped. For the umbrella header this means no
  // sections are returned at all.
  const auto read = [&](const std::string& path, std::string& text) {
    std::ifstream file(source_dir + "/" + path, std::ios::binary);
    if (!file) {
      problems.push_back(path + ": cannot be read");
      return false;
    }
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
  };
  std::vector<Section> sections;
  std::string umbrella;
  if (!read(UMBRELLA, umbrella)) return sections;
  std::vector<std::string> headers = ApiIncludes(umbrella);
  // Appended after the umbrella's includes, so the level loader's section comes last in both
  // outputs.
  headers.push_back(LEVEL_HEADER);
  for (const std::string& header : headers) {
    std::string text;
    if (read(header, text)) sections.push_back(ParseHeader(header, text, problems));
  }
  return sections;
}

std::string ApiReference::Markdown(const std::vector<Section>& sections) {
  std::ostringstream out;
  out << "# Procedural API reference\n\n"
      << "<!-- Written by scripts/api-reference from the comments of the headers below; edit "
         "those and run it again. -->\n\n"
      << "Every function of the engine, one line each: `#include \"" << UMBRELLA
      << "\"` declares them all, and the classes they hand out; the level loader's are in `"
      << LEVEL_HEADER << "`. Positions are in the public "
         "frame (x right, y up, z forward) and angles in degrees (see "
         "[the engine guide](engine-guide.md)). A function that forwards to an object does "
         "nothing and returns 0 (none, \"\") when it is given none.\n\n";
  // A table of contents comes first, linking to each section through the anchor GitHub derives
  // from its title.
  for (const Section& section : sections) {
    out << "- [" << section.title << "](#" << Anchor(section.title) << ")\n";
  }
  for (const Section& section : sections) {
    out << "\n## " << section.title << "\n\n";
    out << "From `" << section.header << "`. " << section.intro << "\n";
    for (const Group& group : section.groups) {
      out << "\n";
      if (!group.heading.empty()) out << "*" << group.heading << "*\n\n";
      for (size_t i = 0; i < group.constants.size(); ++i) {
        const Constant& constant = group.constants[i];
        // A group's constants form one sentence: names A=1 and B=2 give "`A` 1, `B` 2." followed
        // by a newline.
        out << (i == 0 ? "" : ", ") << "`" << constant.name << "` " << constant.value
            << (i + 1 == group.constants.size() ? ".\n" : "");
      }
      for (const Function& function : group.functions) {
        out << "- `" << function.signature << "`: " << function.description << "\n";
      }
    }
  }
  return out.str();
}

std::string ApiReference::PointerType(const Function& function) {
  // The return type is everything before the name. "TMesh* CreateMesh(TEntity* parent, int kind)"
  // gives "TMesh* (*)(TEntity*, int)", and "void F()" gives "void (*)()".
  const size_t name = function.signature.find(function.name + "(");
  const size_t open = name + function.name.size();
  const size_t close = function.signature.rfind(')');
  std::string types;
  std::istringstream parameters(function.signature.substr(open + 1, close - open - 1));
  for (std::string parameter; std::getline(parameters, parameter, ',');) {
    parameter = Trimmed(parameter);
    if (parameter.empty()) continue;
    types += (types.empty() ? "" : ", ") + ParameterType(parameter);
  }
  return Trimmed(function.signature.substr(0, name)) + " (*)(" + types + ")";
}

std::string ApiReference::AddressTable(const std::vector<Section>& sections) {
  std::ostringstream out;
  // The extern declarations give the two const definitions external linkage; a const at namespace
  // scope would otherwise be internal.
  out << "// Written by apiref from the procedural API's headers.\n"
      << "#include <utility>\n\n"
      << "#include \"" << LEVEL_HEADER << "\"\n"
      << "#include \"" << UMBRELLA << "\"\n\n"
      << "extern const std::pair<const char*, void (*)()> API_FUNCTIONS[];\n"
      << "extern const int API_FUNCTION_COUNT;\n\n"
      << "const std::pair<const char*, void (*)()> API_FUNCTIONS[] = {\n";
  int count = 0;
  for (const Section& section : sections) {
    for (const Group& group : section.groups) {
      for (const Function& function : group.functions) {
        // The static_cast to the exact pointer type picks the declared function and fails to
        // compile if no declaration matches. The reinterpret_cast then stores every entry as void
        // (*)().
        out << "    {\"" << function.name << "\", reinterpret_cast<void (*)()>(static_cast<"
            << PointerType(function) << ">(&" << function.name << "))},\n";
        ++count;
      }
    }
  }
  out << "};\n\nconst int API_FUNCTION_COUNT = " << count << ";\n";
  return out.str();
}
