#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A byte buffer addressed by offset. Offsets outside the buffer read as 0 and are not written.
class Bank {
public:
  explicit Bank(int size);

  int Size() const { return static_cast<int>(bytes.size()); }
  int PeekByte(int offset) const {
    return Contains(offset) ? bytes[static_cast<size_t>(offset)] : 0;
  }
  void PokeByte(int offset, int value) {
    if (Contains(offset)) bytes[static_cast<size_t>(offset)] = static_cast<uint8_t>(value);
  }
  uint8_t* Data() { return bytes.data(); }
  const uint8_t* Data() const { return bytes.data(); }

private:
  bool Contains(int offset) const { return offset >= 0 && offset < Size(); }

  std::vector<uint8_t> bytes;
};
