#pragma once

#include <string>
#include <string_view>

// Writes a whole file so that what was at its path is never lost. The bytes go to a new file
// beside the target (same folder, a unique name, created exclusively), every write, the flush
// to the disk and the close are checked, and only then is the new file renamed over the target.
// When anything fails the new file is removed and nothing else: a file that was there keeps its
// content, and a full disk, a vanished folder or a killed run never leaves half a picture.
//
// The target must be a regular file or nothing yet. A symbolic link at the path is replaced by
// the new regular file (the link itself, not what it points to: the usual form of a safe save);
// a link to something that is not a regular file is refused like that thing. A device, a folder,
// a pipe or a socket is refused, so that a device node is never written to or replaced.
//
//   std::string error;
//   if (!AtomicFileWriter::CheckPath(path, error)) ...  // before the work that makes the bytes
//   if (!AtomicFileWriter::Write(path, bytes, error)) ...
class AtomicFileWriter {
public:
  // Whether `path` can take a new file: a name given, its folder there, nothing but a regular
  // file there that the user may write, and a new file that can be made in the folder. Says why
  // not in `error`. Tried before anything is made, so that a run ends before its work is lost.
  static bool CheckPath(const std::string& path, std::string& error);
  // Replaces the file at `path` by `bytes`, as above. False, with the reason in `error`, when
  // it cannot; nothing at the path has changed then.
  static bool Write(const std::string& path, std::string_view bytes, std::string& error);
};
