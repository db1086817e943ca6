#include "app/Viewer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "bsp/MapTables.h"
#include "bsp/TBSP.h"
#include "bsp/TBSPentity.h"
#include "bsp/TexturedMap.h"
#include "engine/api/tarvik.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/TCamera.h"
#include "engine/render/TGlobal.h"
#include "platform/Clock.h"
#include "platform/GraphicsWindow.h"
#include "platform/ProcessMemory.h"

namespace {

constexpr int LEFT_BUTTON = 1;
constexpr int RIGHT_BUTTON = 2;
constexpr double DEGREES = 3.14159265358979323846 / 180.0;
// The wheel zooms out this far past the zoom at which the level fits.
constexpr float ZOOM_OUT_MARGIN = 0.8f;
constexpr float SMALLEST_ZOOM = 0.01f;
// Where the camera stops to look at an entity picked from the list: back and up from it.
constexpr float LOOK_BACK = 320.0f;
constexpr float LOOK_UP = 192.0f;

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  size_t index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[index];
}

float Aspect(const TCamera* camera) {
  return static_cast<float>(std::max(camera->vwidth, 1)) / static_cast<float>(std::max(camera->vheight, 1));
}

std::string Decimal(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
  return text;
}

}  // namespace

Viewer::Viewer(const ViewerOptions& options)
    : options(options), events(input), render_mode(options.mode), zoom_preset(options.zoom),
      overlay_shown(options.overlay), modes(options.all_modes) {}

bool Viewer::Open() {
  Graphics3D(options.width, options.height, 32, 2, FRAME_RATE, -1);
  if (!TGlobal::graphics_window || !TGlobal::graphics_window->IsOpen()) return false;
  TGlobal::graphics_window->SetResizable(true);
  timer = std::make_unique<Timer>(FRAME_RATE);
  return true;
}

void Viewer::SetUpScene(const TBSP& map, const TexturedMap* textured) {
  loaded_map = &map;
  pivot = CreatePivot(nullptr);
  PositionEntity(pivot, 0, 0, 0, 0);
  orbit_height = static_cast<float>(std::min(map.BSP_MapSizeX, map.BSP_MapSizeY)) / 2;
  map_size_x = static_cast<float>(std::max(map.BSP_MapSizeX, 1));
  map_size_y = static_cast<float>(std::max(map.BSP_MapSizeY, 1));
  map_offset_x = map.BSP_OffX;
  map_offset_z = map.BSP_OffZ;
  camera = CreateCamera(pivot);
  // The camera starts on the orbit: each tick sets the camera's range from its distance to the
  // pivot before moving it, and at the pivot the first frame's range would be empty.
  PlaceCamera();
  light = CreateLight(LIGHT_DIRECTIONAL, nullptr);
  RotateEntity(light, 45, 45, 45, 0);
  AmbientLight(80, 96, 128);
  modes.SetMap(map);
  if (textured) modes.SetTextured(textured->Mesh(), textured->LightmapPass(), light);
  textured_map = textured;
  entities = LevelEntities::Parse(map.Tables().BSP_EntityText);
  markers.Create(map, entities);
  markers.Show(static_cast<MarkerSet::Shown>(options.markers));
  level = LevelFraming(map);
  for (const LevelEntity& entity : entities) {
    if (markers.Marks(entity.index)) gameplay_entities.push_back(entity.index);
  }

  overlay_facts.map_path = options.map_path;
  overlay_facts.version = TBSP::VersionName(map.BSP_Version);
  overlay_facts.version_number = map.BSP_Version;
  overlay_facts.entities = map.BSP_EntityCount;
  overlay_facts.triangles = map.BSP_MeshTriangles;
  AppTitle("Tarvik - " + std::filesystem::path(options.map_path).filename().string());

  if (options.view == View::FLY) {
    ToggleFly();
  } else if (options.view == View::TOP) {
    ToggleTopDown();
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
  if (frames_drawn == 0) faults_before = ProcessMemory::PageFaults();
  ApplyScript();
  FollowWindowSize();
  ReadTickInput();
  MoveCamera();
  markers.Tick();
  modes.Draw(render_mode, camera);
  DrawOverlays();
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
  // Fresh pages the frame took from the kernel, the screenshot included.
  int64_t faults = ProcessMemory::PageFaults();
  frame_faults.push_back(static_cast<double>(faults - faults_before));
  faults_before = faults;
}

// The scripted keys of this tick, as if they had been pressed since the last one.
void Viewer::ApplyScript() {
  const int tick = frames_drawn + 1;
  if (tick == 1) {
    for (int key : options.held_keys) input.PressKey(key);
  }
  for (const auto& press : options.presses) {
    if (press.tick != tick) continue;
    input.PressKey(press.key);
    input.ReleaseKey(press.key);
  }
}

void Viewer::FollowWindowSize() {
  const int width = TGlobal::graphics_window->Width(), height = TGlobal::graphics_window->Height();
  if (width > 0 && height > 0 && (width != TGlobal::graphics_width || height != TGlobal::graphics_height)) {
    Resize(width, height);
  }
}

void Viewer::Resize(int width, int height) {
  TGlobal::ResizeGraphics(width, height);
  CameraViewport(camera, 0, 0, width, height);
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
  if (input.MouseHit(RIGHT_BUTTON)) render_mode = modes.Next(render_mode);
  if (input.KeyHit(KEY_SPACE)) auto_rotate = !auto_rotate;
  if (input.KeyHit(KEY_I)) overlay_shown = !overlay_shown;
  for (int digit = 1; digit <= 9; ++digit) {
    if (input.KeyHit(KEY_1 + digit - 1)) {
      zoom_preset = static_cast<float>(digit);
      framed = false;
    }
  }
  ReadAddedKeys();
}

void Viewer::ReadAddedKeys() {
  if (input.KeyHit(KEY_F)) ToggleFly();
  if (input.KeyHit(KEY_T)) ToggleTopDown();
  if (input.KeyHit(KEY_C) && view == View::FLY) fly.SetCollisions(!fly.Collisions(), camera, ColorMesh());
  if (input.KeyHit(KEY_HOME)) FrameLevel();
  if (input.KeyHit(KEY_M)) markers.Show(static_cast<MarkerSet::Shown>((static_cast<int>(markers.Showing()) + 1) % 3));
  if (input.KeyHit(KEY_N)) {
    modes.SetExtrasInCycle(!modes.ExtrasInCycle());
    if (modes.ExtrasInCycle()) {
      render_mode = RenderModes::TEXTURE_NAMES;
    } else if (RenderModes::IsExtra(render_mode)) {
      render_mode = RenderModes::SOLID;
    }
  }
  if (input.KeyHit(KEY_TAB)) ToggleEntityList();
  if (list_shown) {
    const int picked = entity_list->ReadInput(input, TGlobal::graphics_width, TGlobal::graphics_height);
    if (picked >= 0) FlyToEntity(picked);
  }
  if (view == View::ORBIT) {
    // Past preset 1 the camera backs away along the orbit rather than widening its view.
    const int wheel = input.MouseZSpeed();
    if (wheel != 0) {
      framed = false;
      zoom_preset = std::clamp(zoom_preset * std::pow(ZOOM_STEP, static_cast<float>(wheel)), MinimumZoom(), MAX_ZOOM);
    }
  }
}

void Viewer::MoveCamera() {
  switch (view) {
    case View::ORBIT:
      AdvanceOrbit();
      PlaceCamera();
      break;
    case View::FLY:
      fly.Update(input, !list_shown, camera, ColorMesh());
      CameraZoom(camera, std::max(zoom_preset, 1.0f));
      break;
    case View::TOP:
      top_down.Update(input, camera, level);
      markers.SizeForTopDown(top_down.UnitsPerPixel());
      break;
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
  CameraZoom(camera, framed ? 1.0f : std::max(zoom_preset, 1.0f));
  const double swing = 1.5 * orbit_height;
  const double x = std::sin(angle_a * DEGREES) * swing * map_size_x / map_size_y;
  const double z = std::cos(angle_b * DEGREES) * swing * map_size_y / map_size_x;
  const double on_orbit = std::sqrt(x * x + orbit_height * orbit_height + z * z);
  // Zooms below 1 move the camera out along the line from the pivot. Framed, the camera stands
  // where the whole level just fits, seen from the orbit's side: on a long level the ellipse's
  // ends lie many times farther out than its sides, and the level would shrink and grow as the
  // orbit turns.
  double back = 1.0 / std::min(zoom_preset, 1.0f);
  if (framed && on_orbit > 0) {
    const std::array<float, 3> direction{static_cast<float>(x / on_orbit), static_cast<float>(orbit_height / on_orbit),
                                         static_cast<float>(z / on_orbit)};
    back = level.FitDistance(direction, Aspect(camera)) / on_orbit;
    zoom_preset = static_cast<float>(1.0 / back);
  }
  PositionEntity(camera, static_cast<float>(x * back), static_cast<float>(orbit_height * back),
                 static_cast<float>(z * back), 0);
  PointEntity(camera, pivot, 0);
}

float Viewer::LevelFitDistance() const {
  // The camera looks at the pivot, and the level's own centre may lie off it.
  const float centre_offset = std::sqrt(level.CentreX() * level.CentreX() + level.CentreY() * level.CentreY() +
                                        level.CentreZ() * level.CentreZ());
  return LevelFraming::FitDistance(level.Radius() + centre_offset, Aspect(camera));
}

float Viewer::FittingZoom() const {
  // The orbit comes closest to the pivot at the end of its shorter axis.
  const double swing = 1.5 * orbit_height;
  const double shortest_axis = std::min(swing * map_size_x / map_size_y, swing * map_size_y / map_size_x);
  const double closest = std::sqrt(orbit_height * orbit_height + shortest_axis * shortest_axis);
  return static_cast<float>(closest / LevelFitDistance());
}

float Viewer::MinimumZoom() const {
  return std::max(SMALLEST_ZOOM, std::min(1.0f, ZOOM_OUT_MARGIN * FittingZoom()));
}

void Viewer::ToggleFly() {
  if (view == View::FLY) {
    fly.Stop(camera);
    CameraProjMode(camera, 1);
    view = View::ORBIT;
    return;
  }
  if (view == View::TOP) {
    LeaveTopDown();
    PlaceCamera();
  }
  fly.Start(camera, level.Radius());
  view = View::FLY;
}

void Viewer::ToggleTopDown() {
  if (view == View::TOP) {
    LeaveTopDown();
    view = view_before_top_down;
    return;
  }
  view_before_top_down = view;
  top_down.Frame(level, camera->vwidth, camera->vheight);
  view = View::TOP;
}

void Viewer::LeaveTopDown() {
  markers.SizeForTopDown(0);
  CameraProjMode(camera, 1);
}

void Viewer::FrameLevel() {
  switch (view) {
    case View::ORBIT:
      zoom_preset = std::max(FittingZoom(), SMALLEST_ZOOM);
      framed = true;
      break;
    case View::FLY:
      fly.Frame(camera, level.CentreX(), level.CentreY(), level.CentreZ(),
                LevelFraming::FitDistance(level.Radius(), Aspect(camera)));
      break;
    case View::TOP: top_down.Frame(level, camera->vwidth, camera->vheight); break;
  }
}

void Viewer::ToggleEntityList() {
  list_shown = !list_shown;
  if (list_shown && !entity_list) entity_list = std::make_unique<EntityList>(entities, gameplay_entities);
  if (!list_shown) markers.Highlight(-1);
}

std::optional<std::array<float, 3>> Viewer::WorldPlace(const LevelEntity& entity) const {
  const auto place = LevelEntities::Place(entity, *loaded_map);
  if (!place) return std::nullopt;
  return std::array<float, 3>{(*place)[0] + static_cast<float>(map_offset_x), (*place)[2],
                              (*place)[1] + static_cast<float>(map_offset_z)};
}

void Viewer::FlyToEntity(int entity) {
  markers.Highlight(entity);
  const auto target = WorldPlace(entities[static_cast<size_t>(entity)]);
  if (!target) return;
  if (view != View::FLY) ToggleFly();
  const auto [x, y, z] = *target;
  // Approached from the side the camera is on, looking down at it.
  float dx = x - fly.x, dz = z - fly.z;
  const float across = std::sqrt(dx * dx + dz * dz);
  if (across < 1) {
    dx = 0, dz = 1;
  } else {
    dx /= across, dz /= across;
  }
  fly.FlyTo(x - dx * LOOK_BACK, y + LOOK_UP, z - dz * LOOK_BACK, x, y, z);
}

void Viewer::DrawOverlays() {
  if (!overlay_shown && !list_shown) return;
  if (overlay_shown) UpdateOverlayFacts();
  BeginOrr2D();
  if (overlay_shown) InfoOverlay::Draw(overlay_facts);
  if (list_shown) entity_list->Draw(TGlobal::graphics_width, TGlobal::graphics_height);
  EndOrr2D();
}

void Viewer::UpdateOverlayFacts() {
  InfoOverlay::Facts& facts = overlay_facts;
  facts.render_mode = render_mode;
  facts.zoom = zoom_preset;
  facts.view = ViewName();
  facts.legend = LegendLines();
  // The time of the frames before this one, eased so that it can be read.
  if (!frame_ms.empty()) {
    const auto last = static_cast<float>(frame_ms.back());
    shown_frame_ms = shown_frame_ms < 0 ? last : UpdateValue(shown_frame_ms, last, 0.1f);
    facts.frame_ms = shown_frame_ms;
  }
  facts.pointed = EntityUnderPointer();
  facts.face = facts.pointed ? std::nullopt : FaceUnderPointer();
}

std::string Viewer::ViewName() const {
  switch (view) {
    case View::FLY:
      return "flying at " + std::to_string(static_cast<int>(fly.Speed())) + " units a second" +
             (fly.Collisions() ? ", colliding with the map" : "");
    case View::TOP: return "top-down, " + Decimal(top_down.UnitsPerPixel()) + " units a pixel";
    default: return "orbit";
  }
}

std::vector<InfoOverlay::LegendLine> Viewer::LegendLines() const {
  std::vector<InfoOverlay::LegendLine> lines;
  for (const auto& entry : markers.Legend()) {
    const MarkerGroups::Look& look = MarkerGroups::LookOf(entry.group);
    lines.push_back({look.legend, entry.count, look.red, look.green, look.blue});
  }
  return lines;
}

// Picks along the ray through the pointer with the camera's matrices of the frame just drawn.
std::optional<InfoOverlay::MapEntity> Viewer::EntityUnderPointer() {
  // Drawn solid, the map hides the markers behind it, so it must stop the ray too; in the other
  // modes they show through it. Its pick tree is built on the first pick that needs it.
  EntityPickMode(ColorMesh(), render_mode == RenderModes::SOLID ? PICK_POLYGON : PICK_NONE, 1);
  if (TMesh* texture_mesh = modes.TextureMesh()) {
    EntityPickMode(texture_mesh, render_mode == RenderModes::TEXTURE_NAMES ? PICK_POLYGON : PICK_NONE, 1);
  }
  if (TMesh* textured_mesh = modes.TexturedMesh()) {
    EntityPickMode(textured_mesh, render_mode == RenderModes::TEXTURED ? PICK_POLYGON : PICK_NONE, 1);
  }
  const TEntity* picked = CameraPick(camera, static_cast<float>(input.MouseX()), static_cast<float>(input.MouseY()));
  for (const auto& marker : markers.Standard()) {
    if (marker.box != picked) continue;
    const TBSPentity& entity = *marker.entity;
    // The record keeps the height as y; the file has it as z.
    return InfoOverlay::MapEntity{entity.ClassName, entity.targetname, static_cast<int>(entity.x),
                                  static_cast<int>(entity.z), static_cast<int>(entity.y), entity.key_values};
  }
  const MarkerSet::Marker* marker = markers.Find(picked);
  if (!marker || marker->entity < 0) return std::nullopt;
  const LevelEntity& entity = entities[static_cast<size_t>(marker->entity)];
  const auto place = LevelEntities::Place(entity, *loaded_map).value_or(std::array<float, 3>{});
  return InfoOverlay::MapEntity{entity.ClassName(), entity.TargetName(), static_cast<int>(std::floor(place[0])),
                                static_cast<int>(std::floor(place[1])), static_cast<int>(std::floor(place[2])),
                                entity.keys};
}

// The face of the drawn map under the pointer, after EntityUnderPointer found no marker there.
std::optional<InfoOverlay::MapFace> Viewer::FaceUnderPointer() {
  TMesh* mesh = render_mode == RenderModes::TEXTURED       ? modes.TexturedMesh()
                : render_mode == RenderModes::TEXTURE_NAMES ? modes.TextureMesh()
                                                            : ColorMesh();
  if (!mesh) return std::nullopt;
  if (PickedEntity() != mesh) {
    // The map did not stop the ray in this mode: the markers show through it. The class-colour
    // mesh has the bright one's faces and keeps the one pick tree, and is shown for the pick
    // alone, since hidden meshes are not picked.
    const int hidden = Hidden(mesh);
    ShowEntity(mesh);
    EntityPickMode(mesh, PICK_POLYGON, 1);
    CameraPick(camera, static_cast<float>(input.MouseX()), static_cast<float>(input.MouseY()));
    EntityPickMode(mesh, PICK_NONE, 1);
    if (hidden) HideEntity(mesh);
    if (PickedEntity() != mesh) return std::nullopt;
  }
  const int face = render_mode == RenderModes::TEXTURED ? textured_map->FaceAt(PickedSurface(), PickedTriangle())
                                                        : MapMeshFace(mesh, PickedSurface(), PickedTriangle());
  const MapTables& tables = loaded_map->Tables();
  if (face < 0 || face >= static_cast<int>(tables.BSP_FaceTexture.size())) return std::nullopt;
  const int texture = tables.BSP_FaceTexture[static_cast<size_t>(face)];
  if (texture < 0 || texture >= static_cast<int>(tables.BSP_TextureName.size())) return std::nullopt;
  InfoOverlay::MapFace named{face, tables.BSP_TextureName[static_cast<size_t>(texture)], ""};
  if (render_mode == RenderModes::TEXTURED) named.drawn = textured_map->DrawnAs(texture);
  return named;
}

// The face a triangle of a map mesh (or of a mesh made from it surface by surface) came from.
int Viewer::MapMeshFace(TMesh* mesh, const TSurface* surface, int triangle) const {
  const std::vector<int32_t>& map_triangle_faces = loaded_map->map_triangle_faces;
  size_t before = 0;
  for (int s = 1; s <= CountSurfaces(mesh); ++s) {
    TSurface* candidate = GetSurface(mesh, s);
    if (candidate == surface) {
      const size_t index = before + static_cast<size_t>(triangle);
      return index < map_triangle_faces.size() ? map_triangle_faces[index] : -1;
    }
    before += static_cast<size_t>(CountTriangles(candidate));
  }
  return -1;
}

TMesh* Viewer::ColorMesh() const { return loaded_map->color_mesh.get(); }

bool Viewer::WriteOverview(const std::string& path, std::string& error) {
  markers.Show(MarkerSet::Shown::ALL);
  if (view != View::TOP) ToggleTopDown();
  top_down.Frame(level, camera->vwidth, camera->vheight);
  top_down.Place(camera, level);
  markers.SizeForTopDown(top_down.UnitsPerPixel());
  modes.Draw(options.mode_given ? render_mode : RenderModes::SOLID, camera);
  BeginOrr2D();
  InfoOverlay::DrawLegend(std::filesystem::path(options.map_path).filename().string(), LegendLines());
  EndOrr2D();
  return FrameCapture::SaveBackBuffer(TGlobal::graphics_width, TGlobal::graphics_height, path, error);
}

void Viewer::EndRun() {
  if (!options.bench) return;
  std::printf("Frames: %d\n", frames_drawn);
  std::printf("Render time median: %.2f ms\n", Percentile(frame_ms, 0.5));
  std::printf("Render time 90th percentile: %.2f ms\n", Percentile(frame_ms, 0.9));
  std::printf("Page faults per frame, median: %.0f\n", Percentile(frame_faults, 0.5));
}
