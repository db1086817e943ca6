#include "platform/BinaryStream.h"

#include "platform/FileSystem.h"

BinaryStream::BinaryStream(std::vector<uint8_t> contents) : bytes(std::move(contents)) {}

std::unique_ptr<BinaryStream> BinaryStream::OpenFile(const std::string& path, std::string& error) {
  std::vector<uint8_t> contents;
  if (!FileSystem::ReadWholeFile(path, contents, error)) return nullptr;
  return std::make_unique<BinaryStream>(std::move(contents));
}

void BinaryStream::Seek(int64_t offset) {
  if (offset < 0 || offset > Size()) {
    failed = true;
    return;
  }
  position = offset;
}
