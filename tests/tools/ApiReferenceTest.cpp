/*
 * Checks ApiReference on small made-up headers. ParseHeader turns a header's text into a Section
 * of title, intro and headed groups of functions and constants, and reports problems with file and
 * line. Markdown and AddressTable render a list of sections. ApiIncludes picks the API headers out
 * of an umbrella header, and PointerType derives a function pointer type from a signature.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tools/apiref/ApiReference.h"

namespace {

// The layout the parser reads: a title comment, a blank comment line and an intro, then group
// headings each followed by a blank line, and descriptions directly above declarations.
// CreateThing spans two lines, and Undescribed has no description.
constexpr const char* HEADER = R"(#pragma once

#include <string>

class TThing;

// Things
//
// What things are for,
// on two lines.

// Making things.

// A new thing.
TThing* CreateThing(int size,
                    const std::string& name);
int Undescribed(TThing* thing);

// Sizes.

// The thing's size.
int ThingSize(TThing* thing);
)";

}  // namespace

TEST(ApiReference, ReadsTitleHeadingsAndOneLineSignatures) {
  std::vector<std::string> problems;
  const ApiReference::Section section =
      ApiReference::ParseHeader("engine/api/ThingFunctions.h", HEADER, problems);

  EXPECT_EQ(section.title, "Things");
  // The intro's two comment lines are joined with a single space.
  EXPECT_EQ(section.intro, "What things are for, on two lines.");
  ASSERT_EQ(section.groups.size(), 2u);
  EXPECT_EQ(section.groups[0].heading, "Making things.");
  // Undescribed is still listed although it is also reported as a problem, which makes two
  // functions in the group.
  ASSERT_EQ(section.groups[0].functions.size(), 2u);
  const ApiReference::Function& create = section.groups[0].functions[0];
  EXPECT_EQ(create.name, "CreateThing");
  // The two-line declaration becomes one line, with its inner run of spaces collapsed and the
  // semicolon dropped.
  EXPECT_EQ(create.signature, "TThing* CreateThing(int size, const std::string& name)");
  EXPECT_EQ(create.description, "A new thing.");
  EXPECT_EQ(section.groups[1].functions[0].name, "ThingSize");
  const std::string undescribed = "engine/api/ThingFunctions.h:17: Undescribed has no description";
  EXPECT_EQ(problems, std::vector<std::string>{undescribed + " above it"});

  const std::string markdown = ApiReference::Markdown({section});
  // The table of contents links to an anchor made from the title in lower case.
  EXPECT_NE(markdown.find("- [Things](#things)\n"), std::string::npos);
  EXPECT_NE(markdown.find("- `int ThingSize(TThing* thing)`: The thing's size.\n"),
            std::string::npos);
}

TEST(ApiReference, ListsNamedConstantsByNameAndValueUnderTheirHeading) {
  const std::string header = "// Keys\n//\n// Key codes.\n\n// Letters.\n\n"
                             "inline constexpr int KEY_A = 65;\nconstexpr int KEY_B = 66;\n\n"
                             "// Reading.\n\n// Presses of key.\nint KeyHit(int key);\n";
  std::vector<std::string> problems;
  const ApiReference::Section section = ApiReference::ParseHeader("engine/api/KeyFunctions.h", header, problems);
  EXPECT_EQ(problems, std::vector<std::string>{});
  ASSERT_EQ(section.groups.size(), 2u);
  ASSERT_EQ(section.groups[0].constants.size(), 2u);
  EXPECT_EQ(section.groups[0].constants[1].name, "KEY_B");
  EXPECT_EQ(section.groups[0].constants[1].value, "66");
  EXPECT_TRUE(section.groups[0].functions.empty());
  const std::string markdown = ApiReference::Markdown({section});
  // A group's constants are rendered on one line under its italic heading, each as its name in
  // backticks followed by its value.
  EXPECT_NE(markdown.find("*Letters.*\n\n`KEY_A` 65, `KEY_B` 66.\n"), std::string::npos) << markdown;
  // Constants are left out of the address table.
  EXPECT_EQ(ApiReference::AddressTable({section}).find("KEY_A"), std::string::npos);
}

TEST(ApiReference, FollowsOnlyTheUmbrellaHeadersApiIncludes) {
  const std::string umbrella = "#include \"engine/api/BFunctions.h\"\n"
                               "#include \"engine/core/TEntity.h\"\n"
                               "  #include \"engine/api/AFunctions.h\"\n";
  // Only includes under engine/api are kept, in file order, and leading spaces before #include are
  // allowed.
  EXPECT_EQ(ApiReference::ApiIncludes(umbrella),
            (std::vector<std::string>{"engine/api/BFunctions.h", "engine/api/AFunctions.h"}));
}

TEST(ApiReference, PointerTypesDropTheParameterNames) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"float TFormedX()", "float (*)()"},
      {"TTexture* LoadTexture(const std::string& file, int flags)",
       "TTexture* (*)(const std::string&, int)"},
      {"int CountVertices(TMesh* mesh)", "int (*)(TMesh*)"},
  };
  for (const auto& [signature, type] : cases) {
    // The name is whatever lies between the first space and '(', for example "LoadTexture" from
    // "TTexture* LoadTexture(...)".
    const std::string name = signature.substr(signature.find(' ') + 1,
                                              signature.find('(') - signature.find(' ') - 1);
    EXPECT_EQ(ApiReference::PointerType({name, signature, ""}), type) << signature;
  }
}
