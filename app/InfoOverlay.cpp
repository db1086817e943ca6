#include "app/InfoOverlay.h"

#include <cstdio>
#include <filesystem>

#include "bsp/ReportFormat.h"
#include "engine/api/tarvik.h"

namespace {

const char* ModeName(int mode) {
  switch (mode) {
    case 0: return "solid class colours";
    case 1: return "wireframe class colours";
    default: return "translucent with wires";
  }
}

// A number with at most `decimals` digits after the point and no trailing zeros.
std::string Decimal(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string result = text;
  if (result.find('.') == std::string::npos) return result;
  while (result.back() == '0') result.pop_back();
  if (result.back() == '.') result.pop_back();
  return result;
}

std::string PointedLine(const std::optional<InfoOverlay::MapEntity>& pointed) {
  if (!pointed) return "Pointer: no marker";
  std::string line = "Pointer: " + pointed->class_name;
  if (!pointed->target_name.empty()) line += " \"" + pointed->target_name + "\"";
  return line + " at " + std::to_string(pointed->x) + " " + std::to_string(pointed->y) + " " +
         std::to_string(pointed->z);
}

}  // namespace

std::vector<std::string> InfoOverlay::Lines(const Facts& facts) {
  std::vector<std::string> lines{
      std::filesystem::path(facts.map_path).filename().string(),
      facts.version + ", BSP version " + std::to_string(facts.version_number),
      GroupThousands(std::to_string(facts.triangles)) + " triangles, " +
          GroupThousands(std::to_string(facts.entities)) + " entities",
      "Mode " + std::to_string(facts.render_mode) + ": " + ModeName(facts.render_mode),
      "Zoom " + Decimal(facts.zoom, 2),
      facts.frame_ms < 0 ? "Frame: -" : "Frame: " + Decimal(facts.frame_ms, 1) + " ms",
      PointedLine(facts.pointed),
      "I hides this",
  };
  return lines;
}

void InfoOverlay::Draw(const std::vector<std::string>& lines) {
  BeginOrr2D();
  int y = TOP;
  for (const auto& line : lines) {
    Text(LEFT, y, line);
    y += LINE;
  }
  EndOrr2D();
}
