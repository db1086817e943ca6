#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The viewer's information overlay, switched with key I or on from the start with --overlay:
// a few lines of white text at the window's top-left about the level and the view. It draws
// with the engine's 2D text bridge after the frame is rendered, so the picture underneath is
// the one the viewer shows without it.
class InfoOverlay {
public:
  static constexpr int LEFT = 10;
  static constexpr int TOP = 10;
  static constexpr int LINE = 20;

  // A gameplay entity of the level as the map file gives it.
  struct MapEntity {
    std::string class_name;
    std::string target_name;  // empty when it has none
    int x = 0, y = 0, z = 0;  // its origin in the file's axes (z up)
    std::vector<std::pair<std::string, std::string>> keys;  // every key of its block, in file order
  };

  // A face of the level's map meshes.
  struct MapFace {
    int face = 0;         // its number in the file
    std::string texture;  // the name of its texture record (a shader's or a picture's)
    std::string drawn;    // how the textured mode draws it; empty in the other modes
  };

  // Key lines shown for an entity at most; the rest are counted.
  static constexpr int MAX_KEY_LINES = 12;

  // One kind of marker shown, with its colour and the number of entities it marks.
  struct LegendLine {
    std::string name;
    int count = 0;
    int red = 0, green = 0, blue = 0;
  };

  // What the overlay tells of the level and the frame.
  struct Facts {
    std::string map_path;
    std::string version;  // the level's format, e.g. "RTCW/ET"
    int version_number = 0;
    int triangles = 0;
    int entities = 0;
    int render_mode = 2;
    float zoom = 1.0f;
    double frame_ms = -1.0;  // below 0 while no frame has been timed
    std::optional<MapEntity> pointed;  // the entity whose marker is under the mouse pointer
    std::optional<MapFace> face;       // else the face of the map under it, if any
    std::string view = "orbit";        // the camera's view, as the overlay names it
    std::vector<LegendLine> legend;    // the markers shown, one line each after a heading
  };

  // The lines, top to bottom.
  static std::vector<std::string> Lines(const Facts& facts);
  // Draws the lines over the frame just rendered, each legend line after a square of its
  // marker's colour. The caller has handed the GL state to the 2D layer.
  static void Draw(const Facts& facts);
  // The legend alone, under a heading naming the level, on a dark panel: for the overview.
  static void DrawLegend(const std::string& heading, const std::vector<LegendLine>& legend);
};
