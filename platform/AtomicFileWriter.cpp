#include "platform/AtomicFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

namespace {

namespace fs = std::filesystem;

// The new file's name is the target's, cut to this many bytes so that it fits wherever the
// target's own name fits, with a dot before and a random part after.
constexpr size_t NAME_BYTES_KEPT = 64;
constexpr int RANDOM_LETTERS = 8;
constexpr int NAMES_TRIED = 100;
// A replaced file's permission bits pass to the new one; no set-id or sticky bits.
constexpr mode_t PERMISSION_BITS = 0777;

std::string Reason(const char* what, int number) { return std::string(what) + ": " + std::strerror(number); }

// What is at `path` now: nothing (`target.st_mode` stays 0), or a regular file the user may
// write. Says why not in `error`.
bool CheckTarget(const std::string& path, struct stat& target, std::string& error) {
  target = {};
  if (path.empty()) {
    error = "no file name given";
    return false;
  }
  if (stat(path.c_str(), &target) == 0) {
    if (S_ISDIR(target.st_mode)) {
      error = "is a folder";
    } else if (!S_ISREG(target.st_mode)) {
      error = "not a regular file";
    } else if (access(path.c_str(), W_OK) != 0) {
      error = Reason("cannot be written", errno);
    } else {
      return true;
    }
    return false;
  }
  // Nothing there yet. A name too long, a loop of links or a folder that may not be searched
  // is said as the system says it; a missing folder is named.
  if (errno != ENOENT && errno != ENOTDIR) {
    error = Reason("cannot be created", errno);
    return false;
  }
  target = {};
  const fs::path folder = fs::path(path).parent_path();
  std::error_code ec;
  if (!folder.empty() && !fs::is_directory(folder, ec)) {
    error = fs::exists(folder, ec) ? folder.string() + " is not a folder" : "no folder " + folder.string();
    return false;
  }
  return true;
}

// Makes a new empty file beside `path`, exclusively, under a name nobody else uses, and returns
// it open for writing (`temporary` is its path); -1 and the reason in `error` when it cannot.
int CreateBeside(const std::string& path, std::string& temporary, std::string& error) {
  const fs::path target(path);
  std::string name = target.filename().string();
  if (name.size() > NAME_BYTES_KEPT) {
    // Cut between characters: no byte that continues a UTF-8 sequence starts the cut-off part.
    size_t cut = NAME_BYTES_KEPT;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  static constexpr char LETTERS[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 random(seed());
  std::uniform_int_distribution<size_t> letter(0, sizeof LETTERS - 2);
  for (int attempt = 0; attempt < NAMES_TRIED; ++attempt) {
    std::string unique = "." + name + ".";
    for (int k = 0; k < RANDOM_LETTERS; ++k) unique += LETTERS[letter(random)];
    temporary = (target.parent_path() / unique).string();
    // The system's usual permissions (0666 less the umask), as for any file the user makes.
    const int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file >= 0) return file;
    if (errno != EEXIST) break;
  }
  error = Reason("cannot be created", errno);
  return -1;
}

bool WriteAll(int file, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(file, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace

bool AtomicFileWriter::CheckPath(const std::string& path, std::string& error) {
  struct stat target;
  if (!CheckTarget(path, target, error)) return false;
  // The folder must take the new file that Write makes (its permissions, a disk mounted
  // read-only): one is made and removed again.
  std::string temporary;
  const int file = CreateBeside(path, temporary, error);
  if (file < 0) return false;
  close(file);
  unlink(temporary.c_str());
  return true;
}

bool AtomicFileWriter::Write(const std::string& path, std::string_view bytes, std::string& error) {
  struct stat target;
  if (!CheckTarget(path, target, error)) return false;
  std::string temporary;
  const int file = CreateBeside(path, temporary, error);
  if (file < 0) return false;
  // The data must be on the disk before the name moves to it: a write the disk takes later (a
  // full disk found only then) is reported by fsync, while the old file is still there.
  const bool replacing = target.st_mode != 0;
  bool written = WriteAll(file, bytes) && (!replacing || fchmod(file, target.st_mode & PERMISSION_BITS) == 0) &&
                 fsync(file) == 0;
  int problem = errno;
  if (close(file) != 0 && written) {
    written = false;
    problem = errno;
  }
  if (written && rename(temporary.c_str(), path.c_str()) != 0) {
    written = false;
    problem = errno;
  }
  if (!written) {
    unlink(temporary.c_str());
    error = Reason("cannot be written", problem);
  }
  return written;
}
