#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Files of the local file system.
class FileSystem {
public:
  // Reads a whole regular file. On failure returns false and says why in `error`
  // (for example "file not found" or "is a directory").
  static bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& contents,
                            std::string& error);
  // Writes text lines, each ended by CR LF, replacing the file. Returns false when it cannot.
  static bool WriteLines(const std::string& path, const std::vector<std::string>& lines);
  static bool FileExists(const std::string& path);
  // The names of the regular files directly in `folder`, in no particular order. On failure
  // returns false and says why in `error`.
  static bool ListFiles(const std::string& folder, std::vector<std::string>& names, std::string& error);
  static std::string CurrentDir();
  // The folder of the running program's executable, ending in "/"; empty when it is not known.
  static std::string ProgramDir();
  // Makes `path` the current directory; false (and nothing changed) when it cannot.
  static bool SetCurrentDir(const std::string& path);
};
