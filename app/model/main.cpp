#include <cstdio>
#include <string>
#include <vector>

#include "app/GuardedMain.h"
#include "app/ViewerDisplay.h"
#include "app/model/ModelStats.h"
#include "app/model/ModelViewer.h"
#include "app/model/ModelViewerOptions.h"
#include "engine/api/tarvik.h"

namespace {

// Loads the model with its hierarchy, bones and animation. On failure says why in one line,
// naming the file, and returns none.
TMesh* LoadModel(const std::string& path) {
  std::string problem;
  try {
    // Straight from the loader: LoadAnimMesh would stand a cube in for a missing file.
    if (TMesh* model = TModel::LoadAnimB3D(path, nullptr)) return model;
    problem = "holds no model (no node)";
  } catch (const B3dLoadError& failure) {
    problem = failure.Describe();
  }
  std::fflush(stdout);
  std::fprintf(stderr, "tarvik-model: %s: %s\n", path.c_str(), problem.c_str());
  return nullptr;
}

// The image laid over the model with --texture, masked, so that a skin's overlay parts (a hat
// over the head) are see-through where the image is. On failure says so in one line, naming the
// file, and returns false.
bool LoadSkin(const std::string& path, TTexture*& skin) {
  skin = nullptr;
  if (path.empty()) return true;
  skin = LoadTexture(path, TEXTURE_COLOUR | TEXTURE_MASKED);
  if (skin != nullptr) return true;
  std::fflush(stdout);
  std::fprintf(stderr, "tarvik-model: %s: cannot be read as an image\n", path.c_str());
  return false;
}

int RunModelViewer(int argc, char** argv) {
  ModelViewerOptions options;
  std::string error;
  if (!options.Parse(std::vector<std::string>(argv + 1, argv + argc), error)) {
    std::fprintf(stderr, "tarvik-model: %s\n\n%s", error.c_str(), ModelViewerOptions::Usage().c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(ModelViewerOptions::Usage().c_str(), stdout);
    return 0;
  }
  if (options.info) {
    TMesh* model = LoadModel(options.model_path);
    if (model == nullptr) return 1;
    for (const std::string& line : ModelStats::Of(options.model_path, *model).Lines()) std::puts(line.c_str());
    return 0;
  }

  // A picture that cannot be written, or a run that could not be seen, is said before anything
  // is loaded or drawn.
  if (!options.CheckScreenshot(error) || !ViewerDisplay::Choose(options.frames > 0, false, error)) {
    std::fprintf(stderr, "tarvik-model: %s\n", error.c_str());
    return 1;
  }
  // Textures named in the model are uploaded as it loads, so the window comes first.
  ModelViewer viewer(options);
  if (!viewer.Open()) {
    std::fprintf(stderr, "tarvik-model: cannot open a %d x %d OpenGL window (is a display available?)\n",
                 ModelViewer::WINDOW_WIDTH, ModelViewer::WINDOW_HEIGHT);
    return 1;
  }
  TMesh* model = LoadModel(options.model_path);
  TTexture* skin = nullptr;
  if (model == nullptr || !LoadSkin(options.texture, skin)) return 1;
  if (!viewer.SetUpScene(*model, skin, error)) {
    std::fprintf(stderr, "tarvik-model: %s\n", error.c_str());
    return 2;
  }
  return viewer.Run() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  return GuardedMain::Run("tarvik-model", [&] { return RunModelViewer(argc, argv); });
}
