#include "app/InfoOverlay.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "bsp/ReportFormat.h"
#include "app/RenderModes.h"
#include "engine/api/tarvik.h"
#include "platform/TextLayer.h"

namespace {

constexpr int SWATCH = 12;
// The swatch sits in the blanks that start a legend line.
constexpr int SWATCH_LEFT = 12;

std::string LegendText(const InfoOverlay::LegendLine& line) {
  return "    " + line.name + ": " + std::to_string(line.count);
}

// Squares of the legend's colours left of its lines, the first line at `top`.
void DrawSwatches(const std::vector<InfoOverlay::LegendLine>& legend, int left, int top) {
  int y = top;
  for (const auto& line : legend) {
    TextLayer::DrawRect(left, y + (InfoOverlay::LINE - SWATCH) / 2, SWATCH, SWATCH, line.red, line.green, line.blue, 1.0f);
    y += InfoOverlay::LINE;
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
      "Mode " + std::to_string(facts.render_mode) + ": " + RenderModes::Name(facts.render_mode),
      "View: " + facts.view,
      "Zoom " + Decimal(facts.zoom, 2),
      facts.frame_ms < 0 ? "Frame: -" : "Frame: " + Decimal(facts.frame_ms, 1) + " ms",
      PointedLine(facts.pointed),
  };
  if (!facts.legend.empty()) lines.push_back("Markers:");
  for (const auto& line : facts.legend) lines.push_back(LegendText(line));
  lines.push_back("I hides this; F flies, T top-down, Home frames, M markers, N modes, Tab entities");
  return lines;
}

void InfoOverlay::Draw(const Facts& facts) {
  const std::vector<std::string> lines = Lines(facts);
  int y = TOP;
  for (const auto& line : lines) {
    Text(LEFT, y, line);
    y += LINE;
  }
  // The legend's lines come just before the last one.
  const int legend_top = TOP + LINE * static_cast<int>(lines.size() - 1 - facts.legend.size());
  DrawSwatches(facts.legend, LEFT + SWATCH_LEFT, legend_top);
}

void InfoOverlay::DrawLegend(const std::string& heading, const std::vector<LegendLine>& legend) {
  int widest = static_cast<int>(heading.size());
  for (const auto& line : legend) widest = std::max(widest, static_cast<int>(LegendText(line).size()));
  const int rows = 1 + static_cast<int>(legend.size());
  TextLayer::DrawRect(LEFT - 6, TOP - 4, widest * 10 + 12, rows * LINE + 8, 0, 0, 0, 0.75f);
  Text(LEFT, TOP, heading);
  int y = TOP + LINE;
  for (const auto& line : legend) {
    Text(LEFT, y, LegendText(line));
    y += LINE;
  }
  DrawSwatches(legend, LEFT + SWATCH_LEFT, TOP + LINE);
}
