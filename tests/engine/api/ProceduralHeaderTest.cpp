/*
 * Holds tarvik.h to the table procedural-functions.txt and to docs/api-reference.md.
 * ApiReference::Read parses the headers under the source tree into sections of groups of functions
 * and gathers any parse problems. The names it finds must equal the table's, their count must
 * equal that of the function table generated at build time, and the Markdown rendered from them
 * must equal the checked-in reference. A GL test then reaches into the classes that the header's
 * functions return, which compiles only if those classes are complete.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// The one engine header a program needs: every class that its functions hand out is complete.
#include "engine/api/tarvik.h"
#include "tests/support/GLTest.h"
#include "tools/apiref/ApiReference.h"

namespace {

// TARVIK_SOURCE_DIR comes from the build; the table, the headers and the reference are all read
// relative to it, not to the working directory.
const std::string SOURCE_DIR = TARVIK_SOURCE_DIR;

std::string FileText(const std::string& path) {
  // Binary mode keeps line endings as written; a file that is missing reads as an empty string,
  // which then differs from the rendered reference.
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The names of the table kept beside this test.
std::set<std::string> ListedFunctions() {
  std::set<std::string> names;
  std::ifstream table(SOURCE_DIR + "/tests/engine/api/procedural-functions.txt");
  // Empty lines and lines starting with # are skipped; every other line is a name exactly as
  // written, and a name listed twice counts once.
  for (std::string line; std::getline(table, line);) {
    if (!line.empty() && line[0] != '#') names.insert(line);
  }
  return names;
}

std::set<std::string> DeclaredFunctions(const std::vector<ApiReference::Section>& sections) {
  std::set<std::string> names;
  for (const auto& section : sections) {
    for (const auto& group : section.groups) {
      for (const auto& function : group.functions) names.insert(function.name);
    }
  }
  return names;
}

// The set difference names minus removed, sorted because the set is; called both ways it lists
// names missing from either side.
std::vector<std::string> Without(const std::set<std::string>& names,
                                 const std::set<std::string>& removed) {
  std::vector<std::string> rest;
  for (const std::string& name : names) {
    if (removed.count(name) == 0) rest.push_back(name);
  }
  return rest;
}

// The first line of `written` that is not the line of `expected` at its place, with the line
// expected there; empty when the two texts are equal.
std::string FirstDifferentLine(const std::string& written, const std::string& expected) {
  if (written == expected) return "";
  std::istringstream a(written), b(expected);
  std::string line_a, line_b;
  for (int number = 1;; ++number) {
    const bool more_a = static_cast<bool>(std::getline(a, line_a));
    const bool more_b = static_cast<bool>(std::getline(b, line_b));
    if (!more_a) line_a = "(end of file)";
    if (!more_b) line_b = "(end of file)";
    // The end checks stop the loop when texts differing only in a final line break both run out
    // with equal marker strings.
    if (line_a != line_b || !more_a || !more_b) {
      return "line " + std::to_string(number) + ": " + line_a + "\nexpected: " + line_b;
    }
  }
}

}  // namespace

TEST(ProceduralHeader, DeclaresExactlyTheListedFunctions) {
  std::vector<std::string> problems;
  const auto sections = ApiReference::Read(SOURCE_DIR, problems);
  EXPECT_EQ(problems, std::vector<std::string>{});

  const std::set<std::string> listed = ListedFunctions();
  const std::set<std::string> declared = DeclaredFunctions(sections);
  // An empty or unreadable table would make every declared name look unlisted; this guard reports
  // the missing file instead.
  ASSERT_GT(listed.size(), 200u) << "the table beside this test was not found";
  EXPECT_EQ(Without(listed, declared), std::vector<std::string>{})
      << "listed in procedural-functions.txt but not declared by " << ApiReference::UMBRELLA;
  EXPECT_EQ(Without(declared, listed), std::vector<std::string>{})
      << "declared by " << ApiReference::UMBRELLA << " but not listed in procedural-functions.txt";
}

// Written at build time from the headers; see tests/CMakeLists.txt.
extern const std::pair<const char*, void (*)()> API_FUNCTIONS[];
extern const int API_FUNCTION_COUNT;

TEST(ProceduralHeader, EveryDeclaredFunctionIsDefined) {
  std::vector<std::string> problems;
  const auto sections = ApiReference::Read(SOURCE_DIR, problems);
  int declarations = 0;
  for (const auto& section : sections) {
    for (const auto& group : section.groups) {
      declarations += static_cast<int>(group.functions.size());
    }
  }
  // Linking this program already needed every definition; the count shows none was skipped.
  EXPECT_EQ(API_FUNCTION_COUNT, declarations);
  for (int i = 0; i < API_FUNCTION_COUNT; ++i) EXPECT_NE(API_FUNCTIONS[i].second, nullptr);
}

TEST(ProceduralHeader, ReferenceMatchesTheHeaders) {
  std::vector<std::string> problems;
  // Parse problems are ignored here; DeclaresExactlyTheListedFunctions reports them.
  const std::string expected = ApiReference::Markdown(ApiReference::Read(SOURCE_DIR, problems));
  const std::string written = FileText(SOURCE_DIR + "/docs/api-reference.md");
  EXPECT_EQ(FirstDifferentLine(written, expected), "")
      << "docs/api-reference.md differs from the headers' comments: run scripts/api-reference";
}

using ProceduralHeaderGL = GLTest;

// Reading width, flags, view_mode, col_tree and the batch fields compiles only because the header
// alone makes those classes complete.
TEST_F(ProceduralHeaderGL, BringsEveryClassACallerTouches) {
  TTexture* texture = CreateTexture(32, 16, TEXTURE_COLOUR | TEXTURE_CLAMP_U, 1);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width, 32);
  EXPECT_EQ(texture->flags & TEXTURE_CLAMP_U, TEXTURE_CLAMP_U);

  TSprite* sprite = CreateSprite(nullptr);
  EXPECT_EQ(sprite->view_mode, 1);
  EXPECT_EQ(sprite->col_tree->reset_col_tree, 1);
  TBatchSprite* member = CreateBatchSprite(nullptr);
  TBatchSpriteMesh* batch = BatchSpriteEntity(member);
  EXPECT_EQ(batch->num_sprites, 1);
  EXPECT_EQ(TBatchSprite::batch_count, 1);

  FreeEntity(member);
  FreeEntity(batch);
  FreeEntity(sprite);
  // batch_count is static, so it is set back to zero here for later tests that count batches.
  TBatchSprite::batch_count = 0;
  FreeTexture(texture);
  delete texture;
}
