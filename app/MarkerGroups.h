#pragma once

#include <string>
#include <vector>

// The kinds of gameplay entity the viewer marks, for the legend and the entity list: the
// standard markers' colours (team spawns, objectives, cabinets) and those of the markers of the
// whole game family that `--markers all` adds (player spawns, weapons, ammunition, health,
// armour, powerups, holdable items, flags in their team's colour, teleporters, jump pads).
class MarkerGroups {
public:
  enum Group {
    RED_SPAWNS,
    BLUE_SPAWNS,
    OBJECTIVES,
    CABINETS,
    PLAYER_SPAWNS,
    WEAPONS,
    AMMUNITION,
    HEALTH,
    ARMOUR,
    POWERUPS,
    HOLDABLES,
    RED_FLAG,
    BLUE_FLAG,
    NEUTRAL_FLAG,
    TELEPORTERS,
    JUMP_PADS,
    GROUP_COUNT,
    NONE = -1
  };

  struct Look {
    const char* legend;
    int red, green, blue;
  };

  // How a class of the family is marked beyond the standard markers.
  enum class Shape {
    NONE,      // no marker of the family (a standard one may still mark it)
    SPAWN,     // a box 72 wide and 144 high, like the standard spawns
    ITEM,      // a cube 32 across
    SMALL,     // a cube 24 across (ammunition)
    LARGE,     // a cube 48 across (powerups)
    FLAG,      // a pole with a pennant
    TRIGGER,   // a flat pad over the trigger's brush, with a line to its target
    PAD        // a flat square where something lands (teleport destinations)
  };

  struct Kind {
    Group group = NONE;
    Shape shape = Shape::NONE;
  };

  static const Look& LookOf(Group group);
  // The group of a class that the standard markers mark; NONE for the others.
  static Group StandardGroup(const std::string& class_name);
  // The family's marker for a class; class names are compared whole (or by their prefix, such
  // as weapon_) and case-sensitively, as the standard markers compare them.
  static Kind FamilyKind(const std::string& class_name);
  // The group a class belongs to: the standard one, else the family's.
  static Group GroupOf(const std::string& class_name);
};
