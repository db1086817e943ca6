/*
 * Builds and draws the text overlay. Lines gathers the map's facts, the mode and view, what lies
 * under the pointer, a marker legend and a help line into strings. Draw prints them one per LINE
 * from TOP. Legend lines begin with blanks, so DrawSwatches can paint a colour square into that
 * space. Draw and DrawLegend both place the squares by counting rows, so the legend's position
 * among the lines matters.
 */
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
  // The four leading spaces leave room for the swatch drawn at SWATCH_LEFT.
  return "    " + line.name + ": " + std::to_string(line.count);
}

// Squares of the legend's colours left of its lines, the first line at `top`.
void DrawSwatches(const std::vector<InfoOverlay::LegendLine>& legend, int left, int top) {
  int y = top;
  for (const auto& line : legend) {
    // The square is centred vertically in its line by half of the height the line has to spare.
    TextLayer::DrawRect(left, y + (InfoOverlay::LINE - SWATCH) / 2, SWATCH, SWATCH, line.red, line.green, line.blue, 1.0f);
    y += InfoOverlay::LINE;
  }
}

// A number with at most `decimals` digits after the point and no trailing zeros.
std::string Decimal(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string result = text;
  // Text printed without a point, as with 0 decimals, is returned as is; stripping zeros from it
  // would cut 100 to 1.
  if (result.find('.') == std::string::npos) return result;
  while (result.back() == '0') result.pop_back();
  if (result.back() == '.') result.pop_back();
  return result;
}

// What lies under the pointer: a marked entity with its keys, else a face of the map with its
// texture, so that the colours of the texture-name mode can be read.
void AddPointerLines(const InfoOverlay::Facts& facts, std::vector<std::string>& lines) {
  // An entity under the pointer takes precedence over a face.
  if (const auto& entity = facts.pointed) {
    std::string line = "Pointer: " + entity->class_name;
    if (!entity->target_name.empty()) line += " \"" + entity->target_name + "\"";
    lines.push_back(line + " at " + std::to_string(entity->x) + " " + std::to_string(entity->y) + " " +
                    std::to_string(entity->z));
    std::vector<std::string> keys;
    for (const auto& [key, value] : entity->keys) {
      // classname is left out because it already heads the line.
      if (key != "classname") keys.push_back("  " + key + " \"" + value + "\"");
    }
    const auto shown = std::min(keys.size(), static_cast<size_t>(InfoOverlay::MAX_KEY_LINES));
    // At most MAX_KEY_LINES keys are listed, and the rest are counted in one line.
    lines.insert(lines.end(), keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(shown));
    if (shown < keys.size()) lines.push_back("  and " + std::to_string(keys.size() - shown) + " keys more");
  } else if (const auto& face = facts.face) {
    lines.push_back("Pointer: face " + std::to_string(face->face) + ", " + face->texture);
    if (!face->drawn.empty()) lines.push_back("  " + face->drawn);
  } else {
    lines.push_back("Pointer: no marker");
  }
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
  };
  AddPointerLines(facts, lines);
  // The heading appears only with a legend. The legend must stay directly before the final help
  // line, since Draw counts back from the end to find it.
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
  // The width allows 10 pixels per character plus 6 on each side. The height covers the heading
  // and the lines, with 4 pixels above and below.
  TextLayer::DrawRect(LEFT - 6, TOP - 4, widest * 10 + 12, rows * LINE + 8, 0, 0, 0, 0.75f);
  Text(LEFT, TOP, heading);
  int y = TOP + LINE;
  for (const auto& line : legend) {
    Text(LEFT, y, LegendText(line));
    y += LINE;
  }
  DrawSwatches(legend, LEFT + SWATCH_LEFT, TOP + LINE);
}
