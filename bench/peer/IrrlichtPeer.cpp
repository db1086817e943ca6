// A peer engine loading and drawing a level with its textures, for comparison with the viewer's
// textured mode: Irrlicht 1.8 (Debian's libirrlicht-dev) through its public API only.
//
//   IrrlichtPeer GAME_FOLDER maps/NAME.bsp [--frames N] [--screenshot FILE.png] [--size X,Y]
//
// Adds the folder's .pk3 archives in the order of their names, as the games do, loads the level
// (Irrlicht reads its textures and lightmaps while it loads) into an octree node, then draws
// N frames (default 60) at 1920 x 1200 from a camera orbiting the level's centre as the viewer's
// does, on an ellipse stretched to the level's horizontal sizes X and Y (the viewer's
// "Dimensions" of the same level; by default the sizes of Irrlicht's bounding box, which also
// holds faces the viewer leaves out). Prints the load time and the median frame time.

#include <GL/gl.h>
#include <irrlicht.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

double Milliseconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

std::vector<std::string> Archives(const std::string& folder) {
  std::vector<std::string> archives;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".pk3") == 0) archives.push_back(entry.path().string());
  }
  std::sort(archives.begin(), archives.end());
  return archives;
}

// Irrlicht's own screenshot reads the front buffer, which the virtual display leaves empty; the
// frame is read from the back buffer before it is shown instead.
void SaveScreenshot(irr::video::IVideoDriver* driver, const char* path) {
  const int width = 1920, height = 1200;
  std::vector<unsigned int> pixels(static_cast<size_t>(width) * height);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
  std::vector<unsigned int> top_first(pixels.size());
  for (int y = 0; y < height; ++y) {
    std::copy_n(&pixels[static_cast<size_t>(height - 1 - y) * width], width, &top_first[static_cast<size_t>(y) * width]);
  }
  irr::video::IImage* shot = driver->createImageFromData(irr::video::ECF_A8R8G8B8, irr::core::dimension2d<irr::u32>(width, height),
                                                          top_first.data(), true, false);
  driver->writeImageToFile(shot, path);
  shot->drop();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: IrrlichtPeer GAME_FOLDER maps/NAME.bsp [--frames N] [--screenshot FILE.png] [--size X,Y]\n");
    return 2;
  }
  int frames = 60;
  const char* screenshot = nullptr;
  float given_x = 0, given_z = 0;
  for (int i = 3; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--frames") frames = std::max(1, std::atoi(argv[i + 1]));
    if (option == "--screenshot") screenshot = argv[i + 1];
    if (option == "--size") std::sscanf(argv[i + 1], "%f,%f", &given_x, &given_z);
  }
  irr::IrrlichtDevice* device = irr::createDevice(irr::video::EDT_OPENGL, irr::core::dimension2d<irr::u32>(1920, 1200), 32,
                                                  false, false, false, nullptr);
  if (!device) {
    std::fprintf(stderr, "IrrlichtPeer: no OpenGL device\n");
    return 1;
  }
  device->getLogger()->setLogLevel(irr::ELL_NONE);
  irr::video::IVideoDriver* driver = device->getVideoDriver();
  irr::scene::ISceneManager* scene = device->getSceneManager();

  const auto start = std::chrono::steady_clock::now();
  for (const auto& archive : Archives(argv[1])) {
    device->getFileSystem()->addFileArchive(archive.c_str(), true, false);
  }
  irr::scene::IAnimatedMesh* mesh = scene->getMesh(argv[2]);
  if (!mesh) {
    std::fprintf(stderr, "IrrlichtPeer: cannot load %s\n", argv[2]);
    device->drop();
    return 1;
  }
  irr::scene::IMeshSceneNode* node = scene->addOctreeSceneNode(mesh->getMesh(0), nullptr, -1, 1024);
  std::printf("Loaded in %.0f ms\n", Milliseconds(start));

  // The viewer's orbit: around the middle of the level at height 0, on an ellipse stretched to
  // the level's proportions, 1.5 times half its smaller side out and half of it up.
  const irr::core::aabbox3df box = node->getBoundingBox();
  const irr::core::vector3df middle((box.MinEdge.X + box.MaxEdge.X) / 2, 0, (box.MinEdge.Z + box.MaxEdge.Z) / 2);
  const float size_x = std::max(given_x > 0 ? given_x : box.MaxEdge.X - box.MinEdge.X, 1.0f);
  const float size_z = std::max(given_z > 0 ? given_z : box.MaxEdge.Z - box.MinEdge.Z, 1.0f);
  const float height = std::min(size_x, size_z) / 2;
  irr::scene::ICameraSceneNode* camera = scene->addCameraSceneNode();
  camera->setFarValue(8 * height);
  camera->setNearValue(height / 16);
  camera->setAspectRatio(1920.0f / 1200.0f);
  // The viewer's camera at zoom 1 sees a vertical field of 2 atan(1 / aspect), 64 degrees at
  // 1920 x 1200; Irrlicht's default of 72 would show the level smaller, in fewer pixels.
  camera->setFOV(static_cast<float>(2 * std::atan(1200.0 / 1920.0)));

  std::vector<double> times;
  float angle_a = 0, angle_b = 0;
  for (int frame = 0; frame < frames && device->run(); ++frame) {
    const auto frame_start = std::chrono::steady_clock::now();
    angle_a -= 0.2f;
    angle_b += 0.2f;
    const double swing = 1.5 * height;
    const float x = static_cast<float>(std::sin(angle_a * M_PI / 180) * swing * size_x / size_z);
    const float z = static_cast<float>(std::cos(angle_b * M_PI / 180) * swing * size_z / size_x);
    camera->setPosition(middle + irr::core::vector3df(x, height, z));
    camera->setTarget(middle);
    driver->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
    scene->drawAll();
    if (screenshot && frame == frames - 1) SaveScreenshot(driver, screenshot);
    driver->endScene();
    times.push_back(Milliseconds(frame_start));
  }
  std::sort(times.begin(), times.end());
  if (!times.empty()) std::printf("Render time median: %.2f ms\n", times[times.size() / 2]);
  device->drop();
  return 0;
}
