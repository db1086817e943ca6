// A peer engine posing skinned models, for comparison with the engine's AnimateMesh: Irrlicht 1.8
// (Debian's libirrlicht-dev) through its public API only, with its null video driver (no
// display needed).
//
//   IrrlichtSkinning RUNS POSES MODEL.b3d...
//
// Loads each model, then times RUNS batches of POSES poses, each pose the joints animated at a
// frame (stepping by 0.37 frames through the animation) and the vertices skinned in software,
// normals included. Prints one line a model, after whatever the library prints at start:
// "Pose", the median microseconds of a pose, the model's vertices, joints and frames, and its
// file name.

#include <irrlicht.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr float FRAME_STEP = 0.37f;

unsigned Vertices(irr::scene::ISkinnedMesh* mesh) {
  unsigned vertices = 0;
  for (irr::u32 i = 0; i < mesh->getMeshBufferCount(); ++i) vertices += mesh->getMeshBuffer(i)->getVertexCount();
  return vertices;
}

double MedianMicrosecondsAPose(irr::scene::ISkinnedMesh* mesh, int runs, int poses) {
  const float length = std::max(static_cast<float>(mesh->getFrameCount()) - 1.0f, 1.0f);
  std::vector<double> times;
  float frame = 0.0f;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    for (int pose = 0; pose < poses; ++pose) {
      frame = std::fmod(frame + FRAME_STEP, length);
      mesh->animateMesh(frame, 1.0f);
      mesh->skinMesh();
    }
    times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / poses);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: IrrlichtSkinning RUNS POSES MODEL.b3d...\n");
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  const int poses = std::max(1, std::atoi(argv[2]));
  irr::IrrlichtDevice* device = irr::createDevice(irr::video::EDT_NULL);
  if (!device) {
    std::fprintf(stderr, "IrrlichtSkinning: no device\n");
    return 1;
  }
  device->getLogger()->setLogLevel(irr::ELL_NONE);
  irr::scene::ISceneManager* scene = device->getSceneManager();
  int status = 0;
  for (int i = 3; i < argc; ++i) {
    irr::scene::IAnimatedMesh* loaded = scene->getMesh(argv[i]);
    if (!loaded || loaded->getMeshType() != irr::scene::EAMT_SKINNED) {
      std::fprintf(stderr, "IrrlichtSkinning: %s: not a skinned model\n", argv[i]);
      status = 1;
      continue;
    }
    auto* mesh = static_cast<irr::scene::ISkinnedMesh*>(loaded);
    mesh->updateNormalsWhenAnimating(true);
    const double microseconds = MedianMicrosecondsAPose(mesh, runs, poses);
    std::printf("Pose %.3f %u %u %u %s\n", microseconds, Vertices(mesh), mesh->getJointCount(), mesh->getFrameCount(), argv[i]);
  }
  device->drop();
  return status;
}
