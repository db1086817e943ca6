#pragma once

#include <stdexcept>
#include <string>
#include <utility>

// A model file that TModel cannot load. what() is exactly one of the three fixed messages, so
// that callers can tell the cases apart; File() names the file and Problem() says what is wrong
// with it, for showing to a person.
class B3dLoadError : public std::runtime_error {
public:
  static constexpr const char* FILE_NOT_FOUND = "File not found";
  static constexpr const char* INVALID_FILE = "Invalid b3d file";
  static constexpr const char* INVALID_VERSION = "Invalid b3d file version";

  B3dLoadError(const std::string& message, std::string file, std::string problem)
      : std::runtime_error(message), file_(std::move(file)), problem_(std::move(problem)) {}

  const std::string& File() const { return file_; }
  const std::string& Problem() const { return problem_; }

private:
  std::string file_;
  std::string problem_;
};
