#include "tools/bspgen/CollisionCourse.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

namespace {

using Point = LevelBuilder::Point;

constexpr int32_t CONTENTS_SOLID = 0x1;
constexpr float DEGREE = std::numbers::pi_v<float> / 180;
// Where the course's corner lies: far enough out that float coordinates round to about
// 0.0002, as those of a large level do.
constexpr float CORNER_X = 2300;
constexpr float CORNER_Y = -3900;
constexpr float HOLE_CHANCE = 0.1f;
constexpr float FLOATING_CELL_CHANCE = 0.05f;

Point Add(const Point& a, const Point& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Point Scale(const Point& a, float f) { return {a[0] * f, a[1] * f, a[2] * f}; }
Point Up(float z) { return {0, 0, z}; }

}  // namespace

CollisionCourse::CollisionCourse(const Settings& settings)
    : settings(settings), random(settings.seed * 2654435761u + 11u), x0(CORNER_X), y0(CORNER_Y) {
  writer.version = settings.version;
  texture = builder.AddTexture("textures/course/concrete_grey", 0, CONTENTS_SOLID);
}

BspWriter CollisionCourse::Generate(const Settings& settings) {
  CollisionCourse course(settings);
  course.AddFloor();
  course.AddStrips();
  course.AddThinWalls();
  course.AddCreases();
  course.AddRamps();
  course.AddBoxes();
  course.AddGratings();
  course.builder.CloseModel();
  course.AddEntities();
  course.writer.entities.push_back('\0');
  return std::move(course.writer);
}

// Cells left out are holes to fall through, half of them the top of a shaft whose walls hang
// down into the void; a floating cell is a one-sided floor overhead.
void CollisionCourse::AddFloor() {
  for (int row = 0; row < settings.cells; ++row) {
    for (int column = 0; column < settings.cells; ++column) {
      const float x = x0 + static_cast<float>(column) * CELL, y = y0 + static_cast<float>(row) * CELL;
      const float chance = random.Uniform(0, 1);
      if (chance < HOLE_CHANCE) {
        if (random.Below(2) == 0) AddShaft(x, y, -random.Uniform(256, 512));
        continue;
      }
      const float z = chance < HOLE_CHANCE + FLOATING_CELL_CHANCE ? random.Uniform(72, 160) : 0;
      AddQuad({x, y, z}, {x + CELL, y, z}, {x + CELL, y + CELL, z}, {x, y + CELL, z}, false);
    }
  }
}

// Four walls around the cell at (x, y) from the floor down to `bottom`, facing into the shaft.
void CollisionCourse::AddShaft(float x, float y, float bottom) {
  const Point corners[4] = {{x, y, 0}, {x + CELL, y, 0}, {x + CELL, y + CELL, 0}, {x, y + CELL, 0}};
  for (int side = 0; side < 4; ++side) AddUpright(corners[side], corners[(side + 1) % 4], bottom, 0, true);
}

// Strips 8 to 48 wide: standing on the floor or just above it, lying at the height a mover's
// body passes, or tilted.
void CollisionCourse::AddStrips() {
  for (int i = 0; i < settings.pieces; ++i) {
    const float length = random.Uniform(64, 384), width = random.Uniform(8, 48);
    const Point along = RandomHeading();
    const Point across = {-along[1], along[0], 0};
    Point side;
    float lift = 0;
    switch (i % 3) {
      case 0:  // standing
        side = Up(1);
        lift = random.Below(2) == 0 ? 0 : random.Uniform(8, 64);
        break;
      case 1:  // lying
        side = across;
        lift = random.Uniform(16, 96);
        break;
      default: {  // tilted
        const float tilt = random.Uniform(20, 70) * DEGREE;
        side = Add(Scale(across, std::cos(tilt)), Up(std::sin(tilt)));
        lift = random.Uniform(0, 64);
      }
    }
    const Point corner = Add(RandomSpot(lift), Scale(along, -length / 2));
    const Point a = corner, b = Add(corner, Scale(along, length));
    const Point c = Add(b, Scale(side, width)), d = Add(a, Scale(side, width));
    AddQuad(a, b, c, d, random.Below(2) == 0);
  }
}

void CollisionCourse::AddThinWalls() {
  for (int i = 0; i < settings.pieces; ++i) {
    const float length = random.Uniform(128, 512), thickness = random.Uniform(2, 8);
    const float bottom = random.Below(3) == 0 ? random.Uniform(8, 48) : 0;
    const float top = bottom + random.Uniform(64, 192);
    const Point along = RandomHeading();
    const Point across = {-along[1], along[0], 0};
    const Point start = Add(RandomSpot(0), Scale(along, -length / 2));
    const Point end = Add(start, Scale(along, length));
    // Each face looks out of the wall.
    const Point half = Scale(across, thickness / 2);
    AddUpright(Add(start, half), Add(end, half), bottom, top, true);
    AddUpright(Add(start, Scale(half, -1)), Add(end, Scale(half, -1)), bottom, top, false);
  }
}

void CollisionCourse::AddCreases() {
  for (int i = 0; i < settings.pieces; ++i) {
    const Point corner = RandomSpot(0);
    const Point first = RandomHeading();
    const float angle = random.Uniform(25, 155) * DEGREE;
    const float turn = std::atan2(first[1], first[0]) + angle;
    const Point second = {std::cos(turn), std::sin(turn), 0};
    const float height = random.Uniform(96, 192);
    const bool into_angle = i % 2 == 0;
    // The first wall's left faces the second wall and the second's right the first.
    AddUpright(corner, Add(corner, Scale(first, random.Uniform(96, 256))), 0, height, into_angle);
    AddUpright(corner, Add(corner, Scale(second, random.Uniform(96, 256))), 0, height, !into_angle);
  }
}

// Ramps rising from the floor; the steeper ones go beyond what a walker climbs.
void CollisionCourse::AddRamps() {
  for (int i = 0; i < settings.pieces; ++i) {
    const float slope = random.Uniform(10, i % 4 == 3 ? 70 : 45) * DEGREE;
    const float run = random.Uniform(128, 384), width = random.Uniform(64, 192);
    const float rise = std::min(run * std::tan(slope), 256.0f);
    const Point along = RandomHeading();
    const Point across = {-along[1], along[0], 0};
    const Point a = Add(RandomSpot(0), Scale(across, -width / 2));
    const Point b = Add(a, Scale(across, width));
    const Point top_a = Add(Add(a, Scale(along, rise / std::tan(slope))), Up(rise));
    const Point top_b = Add(top_a, Scale(across, width));
    // Counter-clockwise from above: along the bottom edge to the right, then up the slope.
    AddQuad(b, a, top_a, top_b, false);
    if (i % 2 == 0) {
      const Point far_a = Add(top_a, Scale(along, random.Uniform(64, 128)));
      AddQuad(top_b, top_a, far_a, Add(far_a, Scale(across, width)), false);
    }
  }
}

void CollisionCourse::AddBoxes() {
  for (int i = 0; i < settings.pieces; ++i) {
    const bool pillar = i % 2 == 0;
    const float half = pillar ? random.Uniform(8, 32) : random.Uniform(32, 96);
    const float height = pillar ? random.Uniform(32, 256) : random.Uniform(8, 24);
    const Point centre = RandomSpot(0);
    builder.AddBox(texture, {centre[0] - half, centre[1] - half, 0},
                   {centre[0] + half, centre[1] + half, height});
  }
}

// Square gratings of bars BAR wide and deep, GAP apart, with the gaps' middles on the grid
// levels are built on: every other one has bars across as well, leaving square holes.
void CollisionCourse::AddGratings() {
  constexpr float GRID = 16;
  constexpr int BARS = 6;
  constexpr float SIZE = BARS * (BAR + GAP) - GAP;
  for (int i = 0; i < settings.pieces; ++i) {
    const Point spot = RandomSpot(0);
    const float x = GRID * std::round(spot[0] / GRID), y = GRID * std::round(spot[1] / GRID);
    const float z = GRID * std::round(random.Uniform(48, 112) / GRID);
    for (int bar = 0; bar < BARS; ++bar) {
      const float at = static_cast<float>(bar) * (BAR + GAP);
      builder.AddBox(texture, {x + at, y, z}, {x + at + BAR, y + SIZE, z + BAR});
      if (i % 2 == 1) builder.AddBox(texture, {x, y + at, z}, {x + SIZE, y + at + BAR, z + BAR});
    }
  }
}

void CollisionCourse::AddEntities() {
  writer.AddEntity({{"classname", "worldspawn"}, {"message", "Tarvik collision course"}});
  const float middle = static_cast<float>(settings.cells) * CELL / 2;
  writer.AddEntity({{"classname", "info_player_deathmatch"},
                    {"origin", std::to_string(std::lround(x0 + middle)) + " " +
                                   std::to_string(std::lround(y0 + middle)) + " 40"}});
}

LevelBuilder::Point CollisionCourse::RandomSpot(float z) {
  const float size = static_cast<float>(settings.cells) * CELL;
  return {x0 + random.Uniform(0, size), y0 + random.Uniform(0, size), z};
}

LevelBuilder::Point CollisionCourse::RandomHeading() {
  const float angle = random.Uniform(0, 360) * DEGREE;
  return {std::cos(angle), std::sin(angle), 0};
}

void CollisionCourse::AddQuad(const Point& a, const Point& b, const Point& c, const Point& d,
                              bool facing_back) {
  if (facing_back) {
    builder.AddPolygon(texture, {a, d, c, b});
  } else {
    builder.AddPolygon(texture, {a, b, c, d});
  }
}

void CollisionCourse::AddUpright(const Point& from, const Point& to, float z0, float z1,
                                 bool facing_left) {
  // Counter-clockwise seen from the right of from -> to: along the bottom, then up.
  AddQuad(Add(from, Up(z0)), Add(to, Up(z0)), Add(to, Up(z1)), Add(from, Up(z1)), facing_left);
}
