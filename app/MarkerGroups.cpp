/*
 * Gives each marker group its legend name and colour and sorts entity class names into groups and
 * shapes. LookOf indexes LOOKS by group. StandardGroup searches STANDARD_CLASSES. FamilyKind tries
 * FAMILY_CLASSES by whole name, then FAMILY_PREFIXES by prefix. GroupOf asks the standard table
 * first and the family's second.
 */
#include "app/MarkerGroups.h"

#include <array>
#include <utility>

namespace {

// One entry per group, in the order of the Group enum, because LookOf indexes by the group's
// value; colours are red, green, blue from 0 to 255.
constexpr std::array<MarkerGroups::Look, MarkerGroups::GROUP_COUNT> LOOKS = {{
    {"Red spawns", 255, 0, 0},
    {"Blue spawns", 0, 0, 255},
    {"Objectives and checkpoints", 255, 0, 255},
    {"Cabinets and train route", 255, 255, 0},
    {"Player spawns", 0, 255, 255},
    {"Weapons", 255, 128, 0},
    {"Ammunition", 255, 214, 150},
    {"Health", 0, 255, 0},
    {"Armour", 200, 200, 200},
    {"Powerups", 170, 60, 255},
    {"Holdable items", 255, 130, 200},
    {"Red flag", 255, 40, 40},
    {"Blue flag", 40, 90, 255},
    {"Neutral flag", 255, 255, 255},
    {"Teleporters", 0, 150, 255},
    {"Jump pads", 160, 255, 0},
}};

// Pairs a class name, or a prefix, with the family's group and shape for it.
struct ClassKind {
  const char* name;
  MarkerGroups::Kind kind;
};

using G = MarkerGroups;
using S = MarkerGroups::Shape;

// Whole names are checked before prefixes. The flag classes also appear among the standard
// classes, so a flag gets both a standard box and a pennant.
const ClassKind FAMILY_CLASSES[] = {
    {"info_player_deathmatch", {G::PLAYER_SPAWNS, S::SPAWN}},
    {"info_player_start", {G::PLAYER_SPAWNS, S::SPAWN}},
    {"team_CTF_redplayer", {G::RED_SPAWNS, S::SPAWN}},
    {"team_CTF_blueplayer", {G::BLUE_SPAWNS, S::SPAWN}},
    {"team_CTF_redflag", {G::RED_FLAG, S::FLAG}},
    {"team_CTF_blueflag", {G::BLUE_FLAG, S::FLAG}},
    {"team_CTF_neutralflag", {G::NEUTRAL_FLAG, S::FLAG}},
    {"trigger_teleport", {G::TELEPORTERS, S::TRIGGER}},
    {"misc_teleporter_dest", {G::TELEPORTERS, S::PAD}},
    {"trigger_push", {G::JUMP_PADS, S::TRIGGER}},
    {"item_quad", {G::POWERUPS, S::LARGE}},
    {"item_enviro", {G::POWERUPS, S::LARGE}},
    {"item_haste", {G::POWERUPS, S::LARGE}},
    {"item_invis", {G::POWERUPS, S::LARGE}},
    {"item_regen", {G::POWERUPS, S::LARGE}},
    {"item_flight", {G::POWERUPS, S::LARGE}},
    {"item_scout", {G::POWERUPS, S::LARGE}},
    {"item_guard", {G::POWERUPS, S::LARGE}},
    {"item_doubler", {G::POWERUPS, S::LARGE}},
    {"item_ammoregen", {G::POWERUPS, S::LARGE}},
};

// The first prefix that matches wins; item_health covers every class that starts with it, and
// item_armor likewise.
const ClassKind FAMILY_PREFIXES[] = {
    {"weapon_", {G::WEAPONS, S::ITEM}},
    {"ammo_", {G::AMMUNITION, S::SMALL}},
    {"item_health", {G::HEALTH, S::ITEM}},
    {"item_armor", {G::ARMOUR, S::ITEM}},
    {"holdable_", {G::HOLDABLES, S::ITEM}},
};

// For the standard markers both team flags count as objectives, not as flags.
const std::pair<const char*, MarkerGroups::Group> STANDARD_CLASSES[] = {
    {"team_CTF_redspawn", G::RED_SPAWNS},
    {"team_CTF_bluespawn", G::BLUE_SPAWNS},
    {"team_WOLF_objective", G::OBJECTIVES},
    {"team_CTF_blueflag", G::OBJECTIVES},
    {"team_CTF_redflag", G::OBJECTIVES},
    {"func_constructible", G::OBJECTIVES},
    {"team_WOLF_checkpoint", G::OBJECTIVES},
    {"info_train_spline_control", G::OBJECTIVES},
    {"misc_cabinet_supply", G::CABINETS},
    {"misc_cabinet_health", G::CABINETS},
    {"info_train_spline_main", G::CABINETS},
};

}  // namespace

// The group must lie between 0 and GROUP_COUNT - 1: there is no check, so NONE cannot be passed.
const MarkerGroups::Look& MarkerGroups::LookOf(Group group) { return LOOKS[static_cast<size_t>(group)]; }

// A linear, case-sensitive search for the whole name.
MarkerGroups::Group MarkerGroups::StandardGroup(const std::string& class_name) {
  for (const auto& [name, group] : STANDARD_CLASSES) {
    if (class_name == name) return group;
  }
  return NONE;
}

// The default Kind returned when nothing matches has group NONE and shape NONE.
MarkerGroups::Kind MarkerGroups::FamilyKind(const std::string& class_name) {
  for (const ClassKind& entry : FAMILY_CLASSES) {
    if (class_name == entry.name) return entry.kind;
  }
  for (const ClassKind& entry : FAMILY_PREFIXES) {
    if (class_name.starts_with(entry.name)) return entry.kind;
  }
  return {};
}

// Examples: team_CTF_redflag gives OBJECTIVES, not RED_FLAG, and weapon_shotgun gives WEAPONS
// through its prefix.
MarkerGroups::Group MarkerGroups::GroupOf(const std::string& class_name) {
  const Group standard = StandardGroup(class_name);
  return standard != NONE ? standard : FamilyKind(class_name).group;
}
