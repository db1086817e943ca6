// Loads the input as a B3D model, then plays it: sequences, posing at several frames, a few world
// updates, a freed bone and a copy, so that key tables and weights from the file meet the
// playback code too.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/api/tarvik.h"
#include "platform/BinaryStream.h"

// Texture names in the inputs resolve against the current directory: an empty one keeps the
// fuzzer from finding real images, which would need a GL context to upload.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  const auto empty = std::filesystem::temp_directory_path() / "tarvik-fuzz-b3d-cwd";
  std::filesystem::create_directories(empty);
  std::filesystem::current_path(empty);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  BinaryStream stream(ByteBlock::CopyOf(data, size));
  try {
    TMesh* model = TModel::LoadAnimB3D(stream, "input.b3d", nullptr);
    if (model != nullptr) {
      const int length = model->anim_seqs_last[0];
      const int part = ExtractAnimSeq(model, length / 3, length, 0);
      SetAnimTime(model, static_cast<float>(length) / 2.0f + 0.5f, 0);
      SetAnimTime(model, static_cast<float>(length) + 3.0f, part);
      Animate(model, 2, 1.5f, part, 2);
      for (int update = 0; update < 3; ++update) UpdateWorld(1);
      // A bone freed from the middle of the list, then playback backwards and a copy.
      if (!model->bones.empty() && model->bones[model->bones.size() / 2] != nullptr) {
        FreeEntity(model->bones[model->bones.size() / 2]);
      }
      Animate(model, 3, -2.5f, 0, 0);
      for (int update = 0; update < 2; ++update) UpdateWorld(1);
      CopyEntity(model, nullptr);
    }
  } catch (const B3dLoadError&) {
    // A refused model is an orderly outcome.
  }
  // Each input frees what it made, so that the leak check sees only what the loader lost.
  ClearWorld(1, 0, 0);
  return 0;
}
