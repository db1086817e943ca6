#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Files of the local file system.
class FileSystem {
public:
  // Reads a whole regular file of at most `max_size` bytes. On failure returns false and says
  // why in `error` (for example "file not found", "is a directory" or "file of 3221225472 bytes,
  // more than the limit of 67108864"); a larger file is refused before anything is read.
  static bool ReadWholeFile(const std::string& path, int64_t max_size, std::vector<uint8_t>& contents,
                            std::string& error);
  // Writes text lines, each ended by CR LF, replacing the file only once all of them are written
  // (see AtomicFileWriter). Returns false when it cannot; the file at the path is then kept.
  static bool WriteLines(const std::string& path, const std::vector<std::string>& lines);
  // Whether a regular file is at the path.
  static bool FileExists(const std::string& path);
  // Whether anything (a file, a folder, a device) is at the path.
  static bool Exists(const std::string& path);
  // The names of the regular files directly in `folder`, in no particular order. On failure
  // returns false and says why in `error`.
  static bool ListFiles(const std::string& folder, std::vector<std::string>& names, std::string& error);
  static std::string CurrentDir();
  // The folder of the running program's executable, ending in "/"; empty when it is not known.
  static std::string ProgramDir();
};
