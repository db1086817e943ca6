#pragma once

#include <string>
#include <vector>

// Reads the procedural API from its headers and writes its reference.
//
// The headers follow one layout, which is what makes a reference of them possible: after the
// forward declarations, a comment block gives the subsystem's title, an empty comment line and
// an introduction; then each function is declared under the comment that describes it, and a
// comment block standing alone (a blank line after it) heads the functions that follow it.
//
//   // Entities
//   //
//   // Every kind of entity answers these functions...
//
//   // Moving, turning and scaling.
//
//   // Places the entity at (x, y, z).
//   int PositionEntity(TEntity* ent, float x, float y, float z, int global);
//
// Named constants are declared one a line under a heading of their own, as
// `inline constexpr int KEY_ESCAPE = 27;`, and listed under it by name and value.
class ApiReference {
public:
  struct Function {
    std::string name;
    std::string signature;  // the declaration on one line, without its semicolon
    std::string description;
  };
  struct Constant {
    std::string name;
    std::string value;
  };
  // The constants and functions under one heading; the first group of a header may have none.
  struct Group {
    std::string heading;
    std::vector<Function> functions;
    std::vector<Constant> constants;
  };
  // One header: a subsystem.
  struct Section {
    std::string header;  // its path from the source folder, e.g. "engine/api/MeshFunctions.h"
    std::string title;
    std::string intro;
    std::vector<Group> groups;
  };

  // The umbrella header every program includes, from the source folder.
  static constexpr const char* UMBRELLA = "engine/api/tarvik.h";
  // The header of the level loader library, read after those of the umbrella header.
  static constexpr const char* LEVEL_HEADER = "bsp/LevelFunctions.h";

  // The API headers the umbrella header includes, in its order: those under engine/api/.
  static std::vector<std::string> ApiIncludes(const std::string& umbrella_text);
  // Reads one header's text; `problems` gains a line for each function without a description
  // and each declaration that cannot be read.
  static Section ParseHeader(const std::string& header, const std::string& text,
                             std::vector<std::string>& problems);
  // Reads every API header the umbrella header of `source_dir` includes, then LEVEL_HEADER.
  static std::vector<Section> Read(const std::string& source_dir,
                                   std::vector<std::string>& problems);
  // The reference in Markdown: one line per function, grouped by subsystem.
  static std::string Markdown(const std::vector<Section>& sections);
  // A C++ source defining API_FUNCTIONS, the name and address of every function at its declared
  // type: a program built with it does not link while a declared function has no definition.
  static std::string AddressTable(const std::vector<Section>& sections);
  // The declared type of a function as a function pointer type, e.g. "int (*)(TMesh*, float)".
  static std::string PointerType(const Function& function);
};
