#pragma once

#include <string>
#include <vector>

#include "app/LevelEntities.h"

class Input;

// The list of the level's gameplay entities (those the viewer marks) that key Tab opens in the
// overlay: grouped by class with a count per class, one row per entity with its origin and
// target name. Up and Down (Page Up and Page Down by ten) choose an entity, Enter or a click on
// its row picks it; the viewer then flies the camera there and makes its marker blink.
class EntityList {
public:
  static constexpr const char* HEADER = "Entities: Up/Down choose, Enter flies there, Tab closes";
  // The list is at least this wide, and wider where its header or a row needs it.
  static constexpr int WIDTH = 440;
  static constexpr int ROW = 20;
  static constexpr int MARGIN = 10;
  // Between the panel's left edge and its text.
  static constexpr int INDENT = 6;

  struct Row {
    std::string text;
    int entity;  // index into the level's entities; -1 for a class heading
  };

  // `gameplay` are the indices of the entities to list, in text order.
  EntityList(const std::vector<LevelEntity>& entities, const std::vector<int>& gameplay);

  const std::vector<Row>& Rows() const { return rows; }
  // The row chosen, -1 when the list has no entity.
  int Selected() const { return selected; }
  int SelectedEntity() const { return selected >= 0 ? rows[static_cast<size_t>(selected)].entity : -1; }
  // Moves the choice by `steps` entity rows, staying within the list.
  void Move(int steps);
  void Select(int row);

  // Reads the list's keys and the left button's clicks for a window `width` x `height`
  // pixels. Returns the entity picked (Enter, or a click on its row), -1 when none was.
  int ReadInput(Input& input, int width, int height);
  // The rows shown in a window `height` pixels high: the first one and how many.
  std::pair<int, int> ShownRows(int height) const;
  // Draws the list at the window's right edge; the caller has handed GL to the 2D layer.
  void Draw(int width, int height) const;
  // The row under window pixel (x, y), -1 when there is none.
  int RowAt(int x, int y, int width, int height) const;
  // The panel's left edge and width in a window `width` pixels wide: as wide as its text
  // needs, within the window's margins.
  std::pair<int, int> Panel(int width) const;

private:
  std::vector<Row> rows;
  int text_width = 0;  // of the widest line, the header included
  int selected = -1;
  mutable int first_shown = 0;
};
