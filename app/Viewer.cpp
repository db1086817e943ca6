#include "app/Viewer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bsp/MapMeshes.h"
#include "bsp/TBSP.h"
#include "bsp/TBSPentity.h"
#include "engine/api/tarvik.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/TGlobal.h"
#include "platform/Clock.h"
#include "platform/GraphicsWindow.h"

namespace {

constexpr int LEFT_BUTTON = 1;
constexpr int RIGHT_BUTTON = 2;
constexpr int DIRECTIONAL_LIGHT = 1;
constexpr int ALPHA_BLEND = 1;
constexpr int PICK_TRIANGLES = 2;
constexpr double DEGREES = 3.14159265358979323846 / 180.0;

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  size_t index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[index];
}

}  // namespace

Viewer::Viewer(const ViewerOptions& options)
    : options(options), events(input), render_mode(options.mode), zoom_preset(options.zoom),
      overlay_shown(options.overlay) {}

bool Viewer::Open() {
  Graphics3D(WINDOW_WIDTH, WINDOW_HEIGHT, 32, 2, FRAME_RATE, -1);
  if (!TGlobal::graphics_window || !TGlobal::graphics_window->IsOpen()) return false;
  timer = std::make_unique<Timer>(FRAME_RATE);
  return true;
}

void Viewer::SetUpScene(const TBSP& map) {
  pivot = CreatePivot(nullptr);
  PositionEntity(pivot, 0, 0, 0, 0);
  orbit_height = static_cast<float>(std::min(map.BSP_MapSizeX, map.BSP_MapSizeY)) / 2;
  map_size_x = static_cast<float>(std::max(map.BSP_MapSizeX, 1));
  map_size_y = static_cast<float>(std::max(map.BSP_MapSizeY, 1));
  camera = CreateCamera(pivot);
  light = CreateLight(DIRECTIONAL_LIGHT, nullptr);
  RotateEntity(light, 45, 45, 45, 0);
  AmbientLight(80, 96, 128);
  markers = EntityMarkers::CreateEntityMarkers(map);

  overlay_facts.map_path = options.map_path;
  overlay_facts.version = TBSP::VersionName(map.BSP_Version);
  overlay_facts.version_number = map.BSP_Version;
  overlay_facts.entities = map.BSP_EntityCount;
  for (int surface = 1; surface <= CountSurfaces(color_mesh); ++surface) {
    overlay_facts.triangles += CountTriangles(GetSurface(color_mesh, surface));
  }
}

bool Viewer::Run() {
  while (!input.AppTerminate()) {
    turn_factor = 1;
    if (input.KeyHit(KEY_ESCAPE)) break;
    Event event = events.WaitEvent();
    if (event.id != Event::TIMER_TICK || event.source != timer.get()) continue;
    Tick();
    if (options.frames > 0 && frames_drawn >= options.frames) break;
  }
  EndRun();
  return !screenshot_failed;
}

void Viewer::Tick() {
  double start = Clock::Seconds();
  ReadTickInput();
  AdvanceOrbit();
  PlaceCamera();
  switch (render_mode) {
    case 0: DrawSolid(); break;
    case 1: DrawWireframe(); break;
    default: DrawTranslucent(); break;
  }
  if (overlay_shown) DrawOverlay();
  ++frames_drawn;
  double drawn = Clock::Seconds();
  if (options.frames > 0 && frames_drawn >= options.frames) SaveScreenshot();
  double flip_start = Clock::Seconds();
  Flip(1);
  // The frame's time leaves out writing the screenshot.
  frame_ms.push_back((drawn - start + Clock::Seconds() - flip_start) * 1000.0);
  // The moment a user first sees the level, for timing the start from outside the process.
  if (options.bench && frames_drawn == 1) {
    std::puts("First frame shown");
    std::fflush(stdout);
  }
}

void Viewer::SaveScreenshot() {
  if (!options.screenshot) return;
  std::string error;
  if (!FrameCapture::SaveBackBuffer(TGlobal::graphics_width, TGlobal::graphics_height, *options.screenshot, error)) {
    std::fprintf(stderr, "tarvik-viewer: %s: %s\n", options.screenshot->c_str(), error.c_str());
    screenshot_failed = true;
  }
}

void Viewer::ReadTickInput() {
  // Held there against the window system's own pointer reports.
  if (options.mouse_x >= 0) input.MoveMouse(options.mouse_x, options.mouse_y);
  if (input.MouseDown(LEFT_BUTTON)) turn_factor = 5;
  // One step per tick, however many presses came in since the last one.
  if (input.MouseHit(RIGHT_BUTTON)) render_mode = (render_mode + 1) % 3;
  if (input.KeyHit(KEY_SPACE)) auto_rotate = !auto_rotate;
  if (input.KeyHit(InfoOverlay::KEY_I)) overlay_shown = !overlay_shown;
  for (int digit = 1; digit <= 9; ++digit) {
    if (input.KeyHit(KEY_1 + digit - 1)) zoom_preset = static_cast<float>(digit);
  }
}

void Viewer::AdvanceOrbit() {
  if (!auto_rotate && !input.MouseDown(LEFT_BUTTON)) return;
  angle_a -= 0.2f * static_cast<float>(turn_factor);
  angle_b += 0.2f * static_cast<float>(turn_factor);
}

void Viewer::PlaceCamera() {
  // The range follows the distance of the previous tick, before the camera moves.
  float distance = EntityDistance(camera, pivot);
  CameraRange(camera, 0.125f * distance, 4.0f * distance);
  CameraZoom(camera, zoom_preset);
  double swing = 1.5 * orbit_height;
  float x = static_cast<float>(std::sin(angle_a * DEGREES) * swing * map_size_x / map_size_y);
  float z = static_cast<float>(std::cos(angle_b * DEGREES) * swing * map_size_y / map_size_x);
  PositionEntity(camera, x, orbit_height, z, 0);
  PointEntity(camera, pivot, 0);
}

void Viewer::DrawSolid() {
  CameraClsColor(camera, 0, 0, 0);
  ShowEntity(color_mesh);
  HideEntity(bright_mesh);
  EntityAlpha(color_mesh, 1.0f);
  EntityAlpha(bright_mesh, 1.0f);
  Wireframe(0);
  RenderWorld();
}

void Viewer::DrawWireframe() {
  CameraClsColor(camera, 0, 0, 0);
  ShowEntity(color_mesh);
  HideEntity(bright_mesh);
  Wireframe(1);
  RenderWorld();
}

// A translucent tinted map without depth clearing, then its wires on top of it.
void Viewer::DrawTranslucent() {
  CameraClsColor(camera, 0, 0, 0);
  EntityColor(bright_mesh, static_cast<float>(tint[0]), static_cast<float>(tint[1]), static_cast<float>(tint[2]));
  EntityBlend(bright_mesh, ALPHA_BLEND);
  HideEntity(color_mesh);
  ShowEntity(bright_mesh);
  EntityAlpha(color_mesh, 0.1f);
  EntityAlpha(bright_mesh, 0.1f);
  CameraClsMode(camera, 1, 0);
  Wireframe(0);
  RenderWorld();
  HideEntity(color_mesh);
  ShowEntity(bright_mesh);
  CameraClsMode(camera, 0, 1);
  Wireframe(1);
  RenderWorld();
  CameraClsMode(camera, 1, 1);
}

void Viewer::DrawOverlay() {
  InfoOverlay::Facts& facts = overlay_facts;
  facts.render_mode = render_mode;
  facts.zoom = zoom_preset;
  // The time of the frames before this one, eased so that it can be read.
  if (!frame_ms.empty()) {
    const auto last = static_cast<float>(frame_ms.back());
    shown_frame_ms = shown_frame_ms < 0 ? last : UpdateValue(shown_frame_ms, last, 0.1f);
    facts.frame_ms = shown_frame_ms;
  }
  facts.pointed = EntityUnderPointer();
  InfoOverlay::Draw(InfoOverlay::Lines(facts));
}

// Picks along the ray through the pointer with the camera's matrices of the frame just drawn.
std::optional<InfoOverlay::MapEntity> Viewer::EntityUnderPointer() {
  // Drawn solid, the map hides the markers behind it, so it must stop the ray too; in the other
  // modes they show through it. Its pick tree is built on the first pick that needs it.
  EntityPickMode(color_mesh, render_mode == 0 ? PICK_TRIANGLES : 0, 1);
  const TEntity* picked = CameraPick(camera, static_cast<float>(input.MouseX()), static_cast<float>(input.MouseY()));
  for (const auto& marker : markers) {
    if (marker.box != picked) continue;
    const TBSPentity& entity = *marker.entity;
    // The record keeps the height as y; the file has it as z.
    return InfoOverlay::MapEntity{entity.ClassName, entity.targetname, static_cast<int>(entity.x),
                                  static_cast<int>(entity.z), static_cast<int>(entity.y)};
  }
  return std::nullopt;
}

void Viewer::EndRun() {
  if (!options.bench) return;
  std::printf("Frames: %d\n", frames_drawn);
  std::printf("Render time median: %.2f ms\n", Percentile(frame_ms, 0.5));
  std::printf("Render time 90th percentile: %.2f ms\n", Percentile(frame_ms, 0.9));
}
