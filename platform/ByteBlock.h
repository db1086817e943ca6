#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Bytes held in memory for reading, got there without a copy of their own: a file mapped
// read-only (its pages come straight from the system's file cache), or a block allocated
// without being written, for a caller that fills it once (an archive entry inflated into it).
class ByteBlock {
public:
  // Maps a whole regular file. On failure returns none and says why in `error` (for example
  // "file not found" or "not a regular file").
  static std::unique_ptr<ByteBlock> MapFile(const std::string& path, std::string& error);
  // A block of `size` bytes whose contents are undefined until the caller writes them.
  static std::unique_ptr<ByteBlock> Allocate(size_t size);
  // A block holding a copy of `size` bytes, for bytes made in memory (tests, fuzz inputs).
  static std::unique_ptr<ByteBlock> CopyOf(const void* bytes, size_t size);

  ~ByteBlock();
  ByteBlock(const ByteBlock&) = delete;
  ByteBlock& operator=(const ByteBlock&) = delete;

  const uint8_t* Data() const { return data; }
  // Writable for an allocated block only; a mapped file is read-only.
  uint8_t* MutableData() { return mapped ? nullptr : data; }
  int64_t Size() const { return static_cast<int64_t>(size); }

private:
  ByteBlock(uint8_t* data, size_t size, bool mapped) : data(data), size(size), mapped(mapped) {}

  uint8_t* data;
  size_t size;
  bool mapped;
};
