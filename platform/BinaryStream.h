#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "platform/ByteBlock.h"

// A little-endian binary stream over bytes held in memory, with seek, tell and size.
// A read that would run past the end returns zeros, reads nothing and marks the stream
// as failed, so a reader can check once after a run of reads.
class BinaryStream {
public:
  explicit BinaryStream(std::unique_ptr<ByteBlock> contents);

  // Maps the whole file; returns none and sets `error` when it cannot be read.
  static std::unique_ptr<BinaryStream> OpenFile(const std::string& path, std::string& error);

  int64_t Size() const { return block->Size(); }
  int64_t Tell() const { return position; }
  bool Failed() const { return failed; }
  // Seeks to an absolute position; a position outside 0..Size() fails the stream.
  void Seek(int64_t offset);

  int ReadByte() {
    uint8_t value = 0;
    Read(&value, 1);
    return value;
  }
  int32_t ReadInt() {
    int32_t value = 0;
    Read(&value, 4);
    return value;
  }
  float ReadFloat() {
    float value = 0;
    Read(&value, 4);
    return value;
  }
  // Copies `count` bytes to `destination`; zero-fills it when they are not all there.
  void Read(void* destination, int64_t count) {
    if (count < 0 || count > Size() - position) {
      failed = true;
      if (count > 0) std::memset(destination, 0, static_cast<size_t>(count));
      return;
    }
    // An empty read may come with no destination at all (an empty buffer's data).
    if (count > 0) std::memcpy(destination, block->Data() + position, static_cast<size_t>(count));
    position += count;
  }
  // The next `count` bytes as one block, for decoding a whole record at once; none (and a
  // failed stream) when they are not all there.
  const uint8_t* ReadBlock(int64_t count) {
    if (count < 0 || count > Size() - position) {
      failed = true;
      return nullptr;
    }
    const uint8_t* bytes = block->Data() + position;
    position += count;
    return bytes;
  }
  // The little-endian value at `offset` bytes into a block.
  template <typename T>
  static T Decode(const uint8_t* block, int offset) {
    T value;
    std::memcpy(&value, block + offset, sizeof value);
    return value;
  }

private:
  static_assert(sizeof(float) == 4 && std::endian::native == std::endian::little,
                "the stream copies little-endian values directly");

  std::unique_ptr<ByteBlock> block;
  int64_t position = 0;
  bool failed = false;
};
