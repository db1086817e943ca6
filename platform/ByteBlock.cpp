/*
 * Produces byte blocks either by mapping a regular file read-only or by allocating on the heap.
 * When mapping is not possible, it reads the file into an allocated block instead. The mapped flag
 * given at construction decides whether MutableData hands out a pointer and whether the destructor
 * unmaps or deletes.
 */
#include "platform/ByteBlock.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Reads the file into an allocated block, for files that cannot be mapped.
std::unique_ptr<ByteBlock> ReadInto(int fd, size_t size, std::string& error) {
  auto block = ByteBlock::Allocate(size);
  size_t got = 0;
  while (got < size) {
    // Reads in a loop because one read may return fewer bytes than asked; an interruption by a
    // signal retries, and a return of 0 before size bytes means the end of the file came early.
    ssize_t n = read(fd, block->MutableData() + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? std::string("read error: ") + std::strerror(errno) : "the file shrank while it was read";
      return nullptr;
    }
    got += static_cast<size_t>(n);
  }
  return block;
}

}  // namespace

std::unique_ptr<ByteBlock> ByteBlock::MapFile(const std::string& path, std::string& error) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    error = errno == ENOENT || errno == ENOTDIR ? "file not found" : std::string("cannot open: ") + std::strerror(errno);
    return nullptr;
  }
  if (!S_ISREG(status.st_mode)) {
    error = "not a regular file";
    return nullptr;
  }
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // The size is taken again from the opened descriptor, so it matches the file actually opened
  // even if the path changed after stat.
  if (fd < 0 || fstat(fd, &status) != 0) {
    error = std::string("cannot open: ") + std::strerror(errno);
    if (fd >= 0) close(fd);
    return nullptr;
  }
  auto size = static_cast<size_t>(status.st_size);
  std::unique_ptr<ByteBlock> block;
  // mmap rejects a zero length, so an empty file goes to ReadInto, which returns an empty block
  // without reading.
  void* view = size > 0 ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
  if (view != MAP_FAILED) {
    block.reset(new ByteBlock(static_cast<uint8_t*>(view), size, true));
  } else {
    block = ReadInto(fd, size, error);
  }
  close(fd);
  return block;
}

std::unique_ptr<ByteBlock> ByteBlock::Allocate(size_t size) {
  // Not value-initialised: a large block stays untouched fresh pages until it is filled.
  return std::unique_ptr<ByteBlock>(new ByteBlock(size > 0 ? new uint8_t[size] : nullptr, size, false));
}

std::unique_ptr<ByteBlock> ByteBlock::CopyOf(const void* bytes, size_t size) {
  auto block = Allocate(size);
  if (size > 0) std::memcpy(block->MutableData(), bytes, size);
  return block;
}

ByteBlock::~ByteBlock() {
  if (mapped) {
    munmap(data, size);
  } else {
    delete[] data;
  }
}
