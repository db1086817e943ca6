#pragma once

#include <stdexcept>
#include <string>
#include <utility>

// A model file that TModel cannot load. Kind() tells the cases apart; what() is the fixed
// message of the case ("File not found" for both the missing and the unreadable file); File()
// names the file and Problem() says what is wrong with it, for showing to a person.
class B3dLoadError : public std::runtime_error {
public:
  enum class Kind {
    MISSING_FILE,         // nothing at the path
    UNREADABLE,           // something there that cannot be opened: a folder, a file without permission
    MALFORMED,            // not a B3D file, or one whose contents would lead outside a table
    UNSUPPORTED_VERSION,  // a version of 100 or above
  };

  static constexpr const char* FILE_NOT_FOUND = "File not found";
  static constexpr const char* INVALID_FILE = "Invalid b3d file";
  static constexpr const char* INVALID_VERSION = "Invalid b3d file version";

  B3dLoadError(Kind kind, std::string file, std::string problem)
      : std::runtime_error(MessageOf(kind)), kind_(kind), file_(std::move(file)), problem_(std::move(problem)) {}

  Kind GetKind() const { return kind_; }
  const std::string& File() const { return file_; }
  const std::string& Problem() const { return problem_; }
  // What is wrong, in one line without the file's name: the file system's own words for a file
  // that could not be opened, else the message and the problem ("Invalid b3d file: ...").
  std::string Describe() const;

private:
  static const char* MessageOf(Kind kind);

  Kind kind_;
  std::string file_;
  std::string problem_;
};
