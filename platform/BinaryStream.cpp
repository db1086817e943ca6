/*
 * Opens a stream over a mapped file and seeks within it; a bad seek fails the stream instead of
 * moving.
 */
#include "platform/BinaryStream.h"

BinaryStream::BinaryStream(std::unique_ptr<ByteBlock> contents) : block(std::move(contents)) {}

std::unique_ptr<BinaryStream> BinaryStream::OpenFile(const std::string& path, std::string& error) {
  auto contents = ByteBlock::MapFile(path, error);
  if (!contents) return nullptr;
  return std::make_unique<BinaryStream>(std::move(contents));
}

void BinaryStream::Seek(int64_t offset) {
  // Size itself is allowed: it is the end, where any further read fails.
  if (offset < 0 || offset > Size()) {
    failed = true;
    return;
  }
  position = offset;
}
