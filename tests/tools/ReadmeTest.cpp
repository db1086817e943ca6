#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

const std::string SOURCE_DIR = TARVIK_SOURCE_DIR;

std::string FileText(const std::string& path) {
  std::ifstream file(SOURCE_DIR + "/" + path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

// The tests build README's first program against an installed engine from these two files, so
// README must show them as they stand.
TEST(Readme, ShowsTheFirstProgramAndItsProjectAsTheTestsBuildThem) {
  const std::string readme = FileText("README.md");
  for (const auto& [file, fence] : {std::pair{"examples/hello_window.cpp", "```cpp\n"},
                                    std::pair{"tests/consumer/CMakeLists.txt", "```cmake\n"}}) {
    const std::string text = FileText(file);
    ASSERT_FALSE(text.empty()) << file;
    EXPECT_NE(readme.find(fence + text + "```\n"), std::string::npos) << "README does not show " << file << " as it is";
  }
}
