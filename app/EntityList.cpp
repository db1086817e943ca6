/*
 * Builds and runs the overlay list of gameplay entities. The constructor makes the rows once,
 * grouped by class name in sorted order, with a heading row (entity -1) before each group. The
 * choice only ever rests on entity rows. ReadInput turns keys and clicks into moves and a picked
 * entity. Draw and RowAt both go through Panel and ShownRows, so what is drawn and what a click
 * hits agree. ShownRows also keeps the scroll position, which is why first_shown is mutable.
 */
#include "app/EntityList.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/api/tarvik.h"
#include "platform/Input.h"
#include "platform/TextLayer.h"

namespace {

constexpr int LEFT_BUTTON = 1;
constexpr int PAGE = 10;

std::string Place(const LevelEntity& entity) {
  const auto origin = entity.Origin();
  // Without an origin, the entity is described by its model key, for example "model *3", or as "no
  // origin" when it has no model.
  if (!origin) return entity.Value("model").empty() ? "no origin" : "model " + entity.Value("model");
  // Coordinates are floored, so -0.5 shows as -1, not 0.
  return std::to_string(static_cast<int>(std::floor((*origin)[0]))) + " " +
         std::to_string(static_cast<int>(std::floor((*origin)[1]))) + " " +
         std::to_string(static_cast<int>(std::floor((*origin)[2])));
}

}  // namespace

EntityList::EntityList(const std::vector<LevelEntity>& entities, const std::vector<int>& gameplay) {
  std::map<std::string, std::vector<int>> by_class;
  // std::map orders the classes by name. Within a class, the entities keep the order of
  // `gameplay`.
  for (int index : gameplay) by_class[entities[static_cast<size_t>(index)].ClassName()].push_back(index);
  for (const auto& [class_name, members] : by_class) {
    rows.push_back({class_name + " (" + std::to_string(members.size()) + ")", -1});
    for (int index : members) {
      const LevelEntity& entity = entities[static_cast<size_t>(index)];
      std::string text = "  " + Place(entity);
      if (!entity.TargetName().empty()) text += "  \"" + entity.TargetName() + "\"";
      rows.push_back({text, index});
    }
  }
  text_width = TextLayer::TextWidth(HEADER);
  for (const Row& row : rows) text_width = std::max(text_width, TextLayer::TextWidth(row.text));
  // Move(1) from -1 lands on the first entity row, past the first heading. With no entity rows,
  // selected stays -1.
  Move(1);
}

std::pair<int, int> EntityList::Panel(int width) const {
  // The panel is wide enough for the text plus both indents and never narrower than WIDTH. It is
  // capped at the window less both margins, unless that cap is narrower than WIDTH. For example,
  // with window 1000 and text 300, the width 312 clamps up to 440 and the left edge is 1000-440-10
  // = 550.
  const int panel = std::clamp(text_width + 2 * INDENT, WIDTH, std::max(WIDTH, width - 2 * MARGIN));
  return {width - panel - MARGIN, panel};
}

void EntityList::Select(int row) {
  if (row >= 0 && row < static_cast<int>(rows.size()) && rows[static_cast<size_t>(row)].entity >= 0) selected = row;
}

void EntityList::Move(int steps) {
  const int direction = steps < 0 ? -1 : 1;
  // Each step walks past heading rows. If no entity row is left in that direction, the move stops
  // there and keeps the last entity row it reached.
  for (int left = std::abs(steps); left > 0; --left) {
    int row = selected + direction;
    while (row >= 0 && row < static_cast<int>(rows.size()) && rows[static_cast<size_t>(row)].entity < 0) row += direction;
    if (row < 0 || row >= static_cast<int>(rows.size())) return;
    selected = row;
  }
}

int EntityList::ReadInput(Input& input, int width, int height) {
  // Down and Up move one row per hit, and the page keys move PAGE rows. Opposite keys hit in the
  // same tick cancel out.
  Move(input.KeyHit(KEY_DOWN) - input.KeyHit(KEY_UP) + PAGE * (input.KeyHit(KEY_PAGE_DOWN) - input.KeyHit(KEY_PAGE_UP)));
  int picked = input.KeyHit(KEY_ENTER) > 0 ? SelectedEntity() : -1;
  if (input.MouseHit(LEFT_BUTTON) > 0) {
    const int row = RowAt(input.MouseX(), input.MouseY(), width, height);
    // A click on a heading, or outside the rows, picks nothing and keeps the current choice.
    if (row >= 0 && rows[static_cast<size_t>(row)].entity >= 0) {
      Select(row);
      picked = SelectedEntity();
    }
  }
  return picked;
}

std::pair<int, int> EntityList::ShownRows(int height) const {
  // This is how many rows fit below the header, at least one. A height of 300 gives (300-20)/20 -
  // 1 = 13.
  const int fit = std::max(1, (height - 2 * MARGIN) / ROW - 1);
  const int count = static_cast<int>(rows.size());
  // Scrolls only as far as the choice needs.
  if (selected >= 0 && selected < first_shown) first_shown = std::max(0, selected - 1);
  if (selected >= first_shown + fit) first_shown = selected - fit + 1;
  // The clamp keeps the list from scrolling past its last full page.
  first_shown = std::clamp(first_shown, 0, std::max(0, count - fit));
  return {first_shown, std::min(fit, count - first_shown)};
}

int EntityList::RowAt(int x, int y, int width, int height) const {
  const auto [left, panel] = Panel(width);
  if (x < left || x >= left + panel) return -1;
  const auto [first, count] = ShownRows(height);
  // The header takes the first ROW below MARGIN, hence the minus one.
  const int row = (y - MARGIN) / ROW - 1;
  if (y < MARGIN || row < 0 || row >= count) return -1;
  return first + row;
}

void EntityList::Draw(int width, int height) const {
  const auto [left, panel] = Panel(width);
  const auto [first, count] = ShownRows(height);
  // The background covers the header and the shown rows, with 4 pixels to spare.
  TextLayer::DrawRect(left, MARGIN, panel, (count + 1) * ROW + 4, 0, 0, 0, 0.7f);
  Text(left + INDENT, MARGIN, HEADER);
  for (int i = 0; i < count; ++i) {
    const int row = first + i;
    const int y = MARGIN + (i + 1) * ROW;
    if (row == selected) TextLayer::DrawRect(left, y, panel, ROW, 40, 90, 200, 0.8f);
    Text(left + INDENT, y, rows[static_cast<size_t>(row)].text);
  }
}
