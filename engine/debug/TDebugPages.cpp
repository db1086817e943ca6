// TDebug's text pages: position, surface, brush and camera information of one entity.
#include <array>
#include <cmath>
#include <string>

#include "engine/debug/TDebug.h"
#include "engine/debug/TZolt2D.h"
#include "engine/geometry/TBrush.h"
#include "engine/geometry/TMesh.h"
#include "engine/geometry/TSurface.h"
#include "engine/geometry/TTexture.h"
#include "engine/render/TCamera.h"
#include "platform/TextNumbers.h"

namespace {

// The pixel spacing between text lines; every page steps its rows by this amount.
constexpr int LINE = 20;
// Texture slots shown per brush, each with three lines.
constexpr int SHOWN_TEXTURES = 4;
// Each shown slot takes a three-line block, so slot k starts at 240 + 60k: slot 0 at 240 and slot
// 3 at 420.
constexpr int TEXTURE_LINES = 3 * LINE;

// Overloading on the argument type sends integers through to_string and floats through
// TextNumbers.
std::string Number(int value) { return std::to_string(value); }
std::string Number(float value) { return TextNumbers::FromFloat(value); }
// Tiny values are rounding noise of the transforms.
std::string Rounded(float value) { return Number(std::fabs(value) < 0.0001f ? 0.0f : value); }

// Writes the three strings one under another, starting at y and moving down LINE pixels each time.
void WriteLines(int x, int y, const std::array<std::string, 3>& lines) {
  for (const auto& line : lines) {
    TZolt2D::Text(x, y, line);
    y += LINE;
  }
}

// Position, then angles, global (non-zero) or local, from line y down.
void WriteTransform(TEntity* entity, int global, int y) {
  // Writes six lines from y: the position at y..y+40 and the angles at y+60..y+100.
  WriteLines(0, y, {"X: " + Rounded(entity->EntityX(global)), "Y: " + Rounded(entity->EntityY(global)),
                    "Z: " + Rounded(entity->EntityZ(global))});
  WriteLines(0, y + 3 * LINE, {"Pitch: " + Rounded(entity->EntityPitch(global)),
                               "Yaw: " + Rounded(entity->EntityYaw(global)),
                               "Roll: " + Rounded(entity->EntityRoll(global))});
}

// One brush column from line 100 down: name, colour, blend, effects and the first four
// texture slots that hold a texture.
void WriteBrush(const TBrush& brush, int x) {
  TZolt2D::Text(x, 100, "Name: " + brush.name);
  TZolt2D::Text(x, 120, "Red: " + Number(brush.red));
  TZolt2D::Text(x, 140, "Green: " + Number(brush.green));
  TZolt2D::Text(x, 160, "Blue: " + Number(brush.blue));
  TZolt2D::Text(x, 180, "Alpha: " + Number(brush.alpha));
  TZolt2D::Text(x, 200, "Blend: " + Number(brush.blend));
  TZolt2D::Text(x, 220, "FX: " + Number(brush.fx));
  // Empty slots are skipped but keep their place, so a brush holding only slot 2 prints it at 240
  // + 60*2 = 360.
  for (int slot = 0; slot < SHOWN_TEXTURES; ++slot) {
    const TTexture* texture = brush.tex[static_cast<size_t>(slot)];
    if (texture == nullptr) continue;
    const std::string tex = "Tex" + Number(slot);
    WriteLines(x, 240 + TEXTURE_LINES * slot, {tex + " Name: " + texture->file, tex + " Flags: " + Number(texture->flags),
                                               tex + " Blend: " + Number(texture->blend)});
  }
}

}  // namespace

int TDebug::EntityInfo1(TEntity* entity) {
  if (entity == nullptr) return 0;
  TZolt2D::Text(0, 40, "1. Entity Position Info");
  TZolt2D::Text(0, 80, "Global:");
  // The global block fills y 100 to 200, leaving the Local label room at 240.
  WriteTransform(entity, 1, 100);
  TZolt2D::Text(0, 240, "Local:");
  WriteTransform(entity, 0, 260);
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      // grid is indexed [column][row], so screen row r lists grid[0][r] to grid[3][r] at x 0, 100,
      // 200 and 300; for example, grid[3][0] shows at (300, 400).
      TZolt2D::Text(100 * column, 400 + LINE * row,
                    Rounded(entity->mat.grid[static_cast<size_t>(column)][static_cast<size_t>(row)]));
    }
  }
  return 0;
}

int TDebug::EntityInfo2(TEntity* entity, TSurface* surface) {
  // A dynamic_cast of a null pointer yields null, so a missing entity also reports that it is not
  // a mesh.
  auto* mesh = dynamic_cast<TMesh*>(entity);
  if (mesh == nullptr) {
    TZolt2D::Text(0, 80, "Entity is not a mesh!");
    return 0;
  }
  TZolt2D::Text(0, 40, "2. Surface Info");
  if (surface == nullptr) {
    TZolt2D::Text(0, 80, "No surface");
    return 0;
  }
  // debug_surface is the index DebugEntity chose, already clamped to 1..CountSurfaces for this
  // mesh.
  TZolt2D::Text(0, 80, "Surface " + Number(debug_surface) + "/" + Number(mesh->CountSurfaces()));
  // Each count is shown against the mesh's total over its counted surfaces.
  TZolt2D::Text(0, 100, "Vertices: " + Number(surface->CountVertices()) + "/" + Number(mesh->CountVertices()));
  TZolt2D::Text(0, 120, "Triangles: " + Number(surface->CountTriangles()) + "/" + Number(mesh->CountTriangles()));
  TZolt2D::Text(0, 160, "Alpha Enabled: " + Number(surface->alpha_enable));
  TZolt2D::Text(0, 200, "Surf Vmin: " + Number(surface->vmin));
  TZolt2D::Text(0, 220, "Surf Vmax: " + Number(surface->vmax));
  return 0;
}

int TDebug::EntityInfo3(TEntity* entity, TSurface* surface) {
  if (entity == nullptr) return 0;
  TZolt2D::Text(0, 40, "3. Brush Info");
  // mesh is none for other kinds, which then show 0 surfaces; DebugEntity passes a surface only
  // for meshes.
  auto* mesh = dynamic_cast<TMesh*>(entity);
  if (surface == nullptr) {
    TZolt2D::Text(0, 100, "No surface");
  } else {
    const int surfaces = mesh != nullptr ? mesh->CountSurfaces() : 0;
    TZolt2D::Text(0, 80, "Surface " + Number(debug_surface) + "/" + Number(surfaces) + " Brush:");
    if (surface->brush) {
      WriteBrush(*surface->brush, 0);
    } else {
      TZolt2D::Text(0, 100, "No brush");
    }
  }
  // The entity's own brush goes in a second column at x 200, beside the surface brush at x 0.
  TZolt2D::Text(200, 80, "Entity Brush:");
  if (entity->brush) {
    WriteBrush(*entity->brush, 200);
  } else {
    TZolt2D::Text(200, 100, "No brush");
  }
  return 0;
}

int TDebug::EntityInfo4(TEntity* entity, TCamera* camera) {
  TZolt2D::Text(0, 40, "3. Camera Info");
  if (camera == nullptr) {
    TZolt2D::Text(0, 80, "Camera entity not specified!");
    return 0;
  }
  // Shows only the camera's visibility test for the selected entity.
  TZolt2D::Text(0, 80, "EntityInView: " + Number(camera->EntityInView(entity)));
  return 0;
}
