#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/EntityList.h"
#include "app/FlyCamera.h"
#include "app/InfoOverlay.h"
#include "app/LevelEntities.h"
#include "app/LevelFraming.h"
#include "app/MarkerSet.h"
#include "app/RenderModes.h"
#include "app/TopDownView.h"
#include "app/ViewerOptions.h"
#include "platform/EventQueue.h"
#include "platform/Input.h"
#include "platform/Timer.h"

class TBSP;
class TexturedMap;
class TCamera;
class TLight;
class TMesh;
class TPivot;
class TSurface;

// The viewer: a camera orbiting the map's centre on an ellipse stretched to the map's
// proportions, driven by a 60 Hz timer, with three render modes and nine zoom presets. Beyond
// that it flies freely (FlyCamera), looks down on the level (TopDownView), zooms continuously,
// frames the whole level, marks the gameplay entities of the whole game family (MarkerSet),
// lists them (EntityList) and has two more render modes (RenderModes); each of these is
// reached through keys the orbit does not use, or through options.
class Viewer {
public:
  static constexpr int FRAME_RATE = 60;
  // The continuous zoom's limits beyond the presets.
  static constexpr float MAX_ZOOM = 64.0f;
  static constexpr float ZOOM_STEP = 1.15f;

  using View = ViewerOptions::View;

  // The viewer's state as it starts: mode and zoom come from the options (2 and 1.0 unless
  // given), auto-rotation is on, both orbit angles are 0.
  explicit Viewer(const ViewerOptions& options);

  // Opens the graphics window (resizable, of the options' size) and starts the frame timer.
  // Returns false when no window opens.
  bool Open();
  // Creates the pivot, camera, light, ambient light and the entity markers for the loaded map,
  // and names the level in the window's title; `textured`, when given, adds the textured mode.
  // The map and the textured map must outlive the viewer.
  void SetUpScene(const TBSP& map, const TexturedMap* textured = nullptr);
  // Runs frames until Escape, a close request or the options' frame count. False when the
  // screenshot asked for could not be written.
  bool Run();
  // Draws the top-down view of the whole level with every marker and the legend and writes it
  // to `path` as a PNG. False, with the reason in `error`, when it cannot be written.
  bool WriteOverview(const std::string& path, std::string& error);
  // Follows a new window size: the camera's viewport covers the new window.
  void Resize(int width, int height);

  int RenderMode() const { return render_mode; }
  float ZoomPreset() const { return zoom_preset; }
  bool OverlayShown() const { return overlay_shown; }
  TCamera* Camera() const { return camera; }
  const std::vector<EntityMarkers::Marker>& Markers() const { return markers.Standard(); }
  const MarkerSet& AllMarkers() const { return markers; }
  const std::vector<LevelEntity>& Entities() const { return entities; }
  View CurrentView() const { return view; }
  const FlyCamera& Fly() const { return fly; }
  const TopDownView& TopDown() const { return top_down; }
  const RenderModes& Modes() const { return modes; }
  const EntityList* List() const { return list_shown ? entity_list.get() : nullptr; }
  // The smallest zoom the wheel reaches: a little beyond the one at which the whole level fits.
  float MinimumZoom() const;
  // The zoom at which the whole level fits in the orbit's view where the orbit comes closest.
  float FittingZoom() const;
  // Whether Home framed the level in the orbit: the camera then stands where the whole level just
  // fits wherever the orbit is, until a zoom key or the wheel zooms again.
  bool Framed() const { return framed; }
  // What the overlay showed last.
  const InfoOverlay::Facts& OverlayFacts() const { return overlay_facts; }

private:
  void Tick();
  void ApplyScript();
  void FollowWindowSize();
  void ReadTickInput();
  void ReadAddedKeys();
  void AdvanceOrbit();
  void PlaceCamera();
  // The distance from the pivot at which a camera of zoom 1 sees the whole level.
  float LevelFitDistance() const;
  void MoveCamera();
  void ToggleFly();
  void ToggleTopDown();
  void LeaveTopDown();
  void FrameLevel();
  void ToggleEntityList();
  void FlyToEntity(int entity);
  void DrawOverlays();
  void UpdateOverlayFacts();
  std::vector<InfoOverlay::LegendLine> LegendLines() const;
  std::string ViewName() const;
  std::optional<InfoOverlay::MapEntity> EntityUnderPointer();
  std::optional<InfoOverlay::MapFace> FaceUnderPointer();
  int MapMeshFace(TMesh* mesh, const TSurface* surface, int triangle) const;
  // The map's class-colour mesh: the one the fly camera collides with and the picks stop at.
  TMesh* ColorMesh() const;
  std::optional<std::array<float, 3>> WorldPlace(const LevelEntity& entity) const;
  void SaveScreenshot();
  void EndRun();

  ViewerOptions options;
  Input input;
  EventQueue events;
  std::unique_ptr<Timer> timer;

  int render_mode;
  // In the orbit, zooms below 1 back the camera away from the pivot; while `framed`, the zoom
  // follows the orbit so that the level keeps its size.
  float zoom_preset;
  bool framed = false;
  bool auto_rotate = true;
  float angle_a = 0;
  float angle_b = 0;
  float orbit_height = 0;
  int turn_factor = 1;
  bool overlay_shown;
  // What the overlay shows: the level's part is filled once it is loaded, the rest as it is drawn.
  InfoOverlay::Facts overlay_facts;
  float shown_frame_ms = -1.0f;

  // The loaded map, which outlives the viewer's scene.
  const TBSP* loaded_map = nullptr;
  // Map sizes for the orbit; a size of 0 counts as 1 so that the orbit stays finite.
  float map_size_x = 1;
  float map_size_y = 1;
  int map_offset_x = 0, map_offset_z = 0;

  TPivot* pivot = nullptr;
  TCamera* camera = nullptr;
  TLight* light = nullptr;
  RenderModes modes;
  // What the textured mode draws each face with, for the overlay; none without that mode.
  const TexturedMap* textured_map = nullptr;
  std::vector<LevelEntity> entities;
  MarkerSet markers;
  LevelFraming level;

  View view = View::ORBIT;
  View view_before_top_down = View::ORBIT;
  FlyCamera fly;
  TopDownView top_down;
  std::vector<int> gameplay_entities;
  std::unique_ptr<EntityList> entity_list;
  bool list_shown = false;

  int frames_drawn = 0;
  bool screenshot_failed = false;
  std::vector<double> frame_ms;
  // Page faults of each frame; a steady frame should take no fresh pages at all.
  std::vector<double> frame_faults;
  int64_t faults_before = 0;
};
