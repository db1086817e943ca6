#include "engine/render/MeshRenderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "engine/api/EntityFunctions.h"
#include "engine/geometry/TBrush.h"
#include "engine/geometry/TMesh.h"
#include "engine/geometry/TSurface.h"
#include "engine/geometry/TTexture.h"
#include "engine/render/TGlobal.h"
#include "engine/render/THardwareInfo.h"
#include "engine/render/TSprite.h"

namespace {

constexpr float SHININESS_EXPONENT = 100.0f;
constexpr std::array<float, 4> FULL_BRIGHT_AMBIENT = {1.0f, 1.0f, 1.0f, 1.0f};

// Elements of TSurface::vbo_id.
constexpr int POSITION_BUFFER = 0;
constexpr int TEX_COORDS0_BUFFER = 1;
constexpr int TEX_COORDS1_BUFFER = 2;
constexpr int NORMAL_BUFFER = 3;
constexpr int COLOR_BUFFER = 4;
constexpr int TRIANGLE_BUFFER = 5;
constexpr int BUFFER_COUNT = 6;

// A surface with the animated copy whose positions and normals replace its own, if any.
struct SurfacePair {
  TSurface* surface;
  TSurface* animated;
};

// The brush a surface is drawn with: the entity brush combined with the surface brush.
struct Material {
  float red, green, blue, alpha;
  float shine;
  int blend;
  int fx;
};

// Draw order of the mesh being drawn; kept between meshes so that drawing allocates nothing
// once it has seen its largest mesh.
std::vector<SurfacePair> draw_order;

// Stands in for a surface whose brush has been taken away.
const TBrush DEFAULT_BRUSH;

void SetEnabled(GLenum capability, bool enabled) {
  if (enabled) {
    glEnable(capability);
  } else {
    glDisable(capability);
  }
}

// Appends the opaque or the transparent surfaces in list order. An animated copy pairs with the
// surface at the same place in the list, so that ordering can never hand a surface another
// one's vertices.
void AppendSurfaces(const TMesh& mesh, bool transparent) {
  auto animated = mesh.anim_surf_list.begin();
  for (TSurface* surface : *mesh.surf_list) {
    TSurface* copy = nullptr;
    if (mesh.anim != 0 && animated != mesh.anim_surf_list.end()) copy = *animated++;
    if ((surface->alpha_enable != 0) == transparent) draw_order.push_back({surface, copy});
  }
}

// Opaque surfaces first, so that transparent ones blend over them.
void FillDrawOrder(const TMesh& mesh) {
  draw_order.clear();
  AppendSurfaces(mesh, false);
  AppendSurfaces(mesh, true);
}

Material CombineBrushes(const TBrush& entity, const TBrush& surface, float fade_alpha) {
  float shine = entity.shine != 0.0f ? entity.shine : surface.shine;
  if (shine != 0.0f && surface.shine != 0.0f) shine *= surface.shine;
  return {entity.red * surface.red,
          entity.green * surface.green,
          entity.blue * surface.blue,
          entity.alpha * surface.alpha - fade_alpha,
          shine,
          entity.blend != BLEND_NONE ? entity.blend : surface.blend,
          entity.fx | surface.fx};
}

// Whether the surface is drawn from buffers; brings them up to date when it is, and drops
// buffers that a surface shrunk below the threshold no longer needs.
bool UseBuffers(TSurface& surface) {
  if (surface.no_tris < MeshRenderer::VBO_MIN_TRIANGLES) {
    surface.FreeVBO();
    return false;
  }
  if (TGlobal::vbo_enabled == 0) return false;
  if (surface.reset_vbo != 0 || surface.vbo_id[POSITION_BUFFER] == 0) surface.UpdateVBO();
  return true;
}

// Where a surface's positions and normals come from: the animated copy of a skinned mesh, for
// each array it holds in full, else the surface itself.
struct VertexSource {
  const TSurface* positions;
  const TSurface* normals;
};

VertexSource VertexSourceOf(const TMesh& mesh, const SurfacePair& pair, bool use_vbo) {
  const TSurface& surface = *pair.surface;
  TSurface* copy = pair.animated;
  const auto values = static_cast<size_t>(std::max(surface.no_verts, 0)) * 3;
  if (mesh.anim_render == 0 || copy == nullptr || copy->no_verts < surface.no_verts ||
      copy->vert_coords.size() < values) {
    return {&surface, &surface};
  }
  if (use_vbo && (copy->reset_vbo != 0 || copy->vbo_id[POSITION_BUFFER] == 0)) copy->UpdateVBO();
  return {copy, copy->vert_norm.size() >= values ? copy : &surface};
}

void SetBlending(int alpha_enable, int blend) {
  SetEnabled(GL_BLEND, alpha_enable == 1);
  glDepthMask(alpha_enable == 1 ? GL_FALSE : GL_TRUE);
  switch (blend) {
    case BLEND_NONE:
    case BLEND_ALPHA:
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BLEND_MULTIPLY:
      glBlendFunc(GL_DST_COLOR, GL_ZERO);
      break;
    case BLEND_ADD:
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      break;
    default:
      break;  // other values keep the factors already set
  }
}

// Sets the effect states and returns the ambient light the surface is lit with. Full-bright
// works through the ambient term, so lights still add to a full-bright surface.
std::array<float, 4> SetEffects(int fx) {
  SetEnabled(GL_COLOR_MATERIAL, (fx & FX_VERTEX_COLORS) != 0);
  glShadeModel((fx & FX_FLAT_SHADED) != 0 ? GL_FLAT : GL_SMOOTH);
  if ((fx & FX_NO_FOG) != 0) glDisable(GL_FOG);
  SetEnabled(GL_CULL_FACE, (fx & FX_NO_CULLING) == 0);
  if ((fx & FX_FULL_BRIGHT) != 0) return FULL_BRIGHT_AMBIENT;
  return {TGlobal::ambient_red, TGlobal::ambient_green, TGlobal::ambient_blue, 1.0f};
}

void SetVertexArrays(const TSurface& surface, const VertexSource& source, bool use_vbo) {
  if (use_vbo) {
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, source.positions->vbo_id[POSITION_BUFFER]);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, surface.vbo_id[TRIANGLE_BUFFER]);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, source.normals->vbo_id[NORMAL_BUFFER]);
    glNormalPointer(GL_FLOAT, 0, nullptr);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, surface.vbo_id[COLOR_BUFFER]);
    glColorPointer(4, GL_FLOAT, 0, nullptr);
    return;
  }
  if (THardwareInfo::vbo_support != 0) {
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
  }
  glVertexPointer(3, GL_FLOAT, 0, source.positions->vert_coords.data());
  glColorPointer(4, GL_FLOAT, 0, surface.vert_col.data());
  glNormalPointer(GL_FLOAT, 0, source.normals->vert_norm.data());
}

// The brush colour is both ambient and diffuse reflectance; its alpha reaches the fragments
// through the lit diffuse alpha.
void SetMaterial(const Material& material, const std::array<float, 4>& ambient) {
  const std::array<float, 4> colour = {material.red, material.green, material.blue,
                                       material.alpha};
  const std::array<float, 4> specular = {material.shine, material.shine, material.shine,
                                         material.shine};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient.data());
  glMaterialfv(GL_FRONT, GL_AMBIENT, colour.data());
  glMaterialfv(GL_FRONT, GL_DIFFUSE, colour.data());
  glMaterialfv(GL_FRONT, GL_SPECULAR, specular.data());
  glMaterialf(GL_FRONT, GL_SHININESS, SHININESS_EXPONENT);
}

// Without multitexturing every layer lands on the current unit, and a later layer replaces an
// earlier one.
void SelectTextureUnit(int layer) {
  if (THardwareInfo::vbo_support == 0) return;
  glActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(layer));
  glClientActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(layer));
}

// The GL name of the frame to draw; a frame the texture does not have draws its nearest one.
// 0 when the texture holds no names (freed).
GLuint FrameName(const TTexture& texture, int frame) {
  if (texture.gltex.empty()) return 0;
  const int last = static_cast<int>(texture.gltex.size()) - 1;
  return texture.gltex[static_cast<size_t>(std::clamp(frame, 0, last))];
}

// GL's own default: no limit on how small a level may be used.
constexpr float DEFAULT_MAX_LOD = 1000.0f;

GLint MinificationFilter(int flags) {
  if ((flags & TEXTURE_MIPMAPPED) == 0) return GL_LINEAR;
  return (flags & TEXTURE_NEAREST_MIPMAP) != 0 ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
}

// A cube map is bound to the cube-map target only: binding its name to the 2D target would fail
// and leave the previous layer's 2D texture to receive this layer's parameters.
void BindLayerTexture(const TTexture& texture, GLuint name) {
  const int flags = texture.flags;
  SetEnabled(GL_ALPHA_TEST, (flags & TEXTURE_MASKED) != 0);
  if ((flags & TEXTURE_CUBE_MAP) != 0) {
    glEnable(GL_TEXTURE_CUBE_MAP);
    glBindTexture(GL_TEXTURE_CUBE_MAP, name);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return;
  }
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, MinificationFilter(flags));
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_LOD, (flags & TEXTURE_FULL_SIZE_LEVEL) != 0 ? 0.0f : DEFAULT_MAX_LOD);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S,
                  (flags & TEXTURE_CLAMP_U) != 0 ? GL_CLAMP_TO_EDGE : GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T,
                  (flags & TEXTURE_CLAMP_V) != 0 ? GL_CLAMP_TO_EDGE : GL_REPEAT);
  glDisable(GL_TEXTURE_CUBE_MAP);
}

void SetCoordinateGeneration(const TTexture& texture) {
  const bool sphere = (texture.flags & TEXTURE_SPHERE_MAP) != 0;
  const bool cube = (texture.flags & TEXTURE_CUBE_MAP) != 0;
  if (sphere) {
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  }
  SetEnabled(GL_TEXTURE_GEN_S, sphere || cube);
  SetEnabled(GL_TEXTURE_GEN_T, sphere || cube);
  SetEnabled(GL_TEXTURE_GEN_R, cube);
  if (!cube) return;
  // Other modes keep the generation set before.
  GLint mode = 0;
  if (texture.cube_mode == TTexture::CUBE_REFLECTION) mode = GL_REFLECTION_MAP;
  if (texture.cube_mode == TTexture::CUBE_NORMAL) mode = GL_NORMAL_MAP;
  if (mode == 0) return;
  for (GLenum coord : {GL_S, GL_T, GL_R}) glTexGeni(coord, GL_TEXTURE_GEN_MODE, mode);
}

void SetTextureEnvironment(int blend) {
  switch (blend) {
    case 0:
    case TEXTURE_BLEND_REPLACE:
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
      break;
    case TEXTURE_BLEND_ADD:
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
      break;
    case TEXTURE_BLEND_DOT3:
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_DOT3_RGB);
      break;
    case TEXTURE_BLEND_MODULATE_2X:
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
      glTexEnvi(GL_TEXTURE_ENV, GL_RGB_SCALE, 2);
      break;
    default:
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      break;
  }
}

void SetTextureCoordinates(const TSurface& surface, int coords, bool use_vbo) {
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  if (use_vbo) {
    glBindBufferARB(GL_ARRAY_BUFFER_ARB,
                    surface.vbo_id[coords == 0 ? TEX_COORDS0_BUFFER : TEX_COORDS1_BUFFER]);
    glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
  } else {
    const auto& set = coords == 0 ? surface.vert_tex_coords0 : surface.vert_tex_coords1;
    glTexCoordPointer(2, GL_FLOAT, 0, set.data());
  }
}

// The rotation of the current view, inverted: generated cube-map vectors come out in eye space
// and are turned back into world space.
void MultiplyInverseViewRotation() {
  std::array<float, 16> view{};
  glGetFloatv(GL_MODELVIEW_MATRIX, view.data());
  std::array<float, 16> inverse = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (size_t i = 0; i < 3; ++i) {
    for (size_t j = 0; j < 3; ++j) inverse[i * 4 + j] = view[j * 4 + i];
  }
  glMultMatrixf(inverse.data());
}

// Offset, rotation and scale turn about the texture's centre.
void SetTextureMatrix(const TTexture& texture) {
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  if (texture.u_pos != 0.0f || texture.v_pos != 0.0f) {
    glTranslatef(texture.u_pos, texture.v_pos, 0.0f);
  }
  if (texture.angle != 0.0f) {
    glTranslatef(0.5f, 0.5f, 0.5f);
    glRotatef(texture.angle, 0.0f, 0.0f, 1.0f);
    glTranslatef(-0.5f, -0.5f, -0.5f);
  }
  if (texture.u_scale != 0.0f || texture.v_scale != 0.0f) {
    glTranslatef(0.5f, 0.5f, 0.0f);
    glScalef(texture.u_scale, texture.v_scale, 1.0f);
    glTranslatef(-0.5f, -0.5f, 0.0f);
  }
  if ((texture.flags & TEXTURE_SPHERE_MAP) != 0) glScalef(1.0f, -1.0f, -1.0f);
  if ((texture.flags & TEXTURE_CUBE_MAP) != 0) {
    glScalef(1.0f, -1.0f, -1.0f);
    MultiplyInverseViewRotation();
  }
}

int LayerCount(const TBrush& entity, const TBrush& surface) {
  return std::clamp(std::max(entity.no_texs, surface.no_texs), 0, TBrush::MAX_TEXTURES);
}

// The entity brush's texture replaces the surface's layer by layer. Returns the layer count.
int SetTextureLayers(const TBrush& entity, const TBrush& brush, const TSurface& surface,
                     bool use_vbo) {
  const int layers = LayerCount(entity, brush);
  for (int layer = 0; layer < layers; ++layer) {
    const auto slot = static_cast<size_t>(layer);
    const bool from_entity = entity.tex[slot] != nullptr;
    const TTexture* texture = from_entity ? entity.tex[slot] : brush.tex[slot];
    if (texture == nullptr) continue;
    const GLuint name = FrameName(*texture, from_entity ? entity.tex_frame : brush.tex_frame);
    if (name == 0) continue;
    SelectTextureUnit(layer);
    BindLayerTexture(*texture, name);
    SetCoordinateGeneration(*texture);
    SetTextureEnvironment(texture->blend);
    SetTextureCoordinates(surface, texture->coords, use_vbo);
    SetTextureMatrix(*texture);
  }
  return layers;
}

// Every unit's coordinate array is switched off as well: one left on would be read by the next
// draw from a surface that may no longer exist.
void ClearTextureLayers(int layers) {
  for (int layer = 0; layer < layers; ++layer) {
    SelectTextureUnit(layer);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_CUBE_MAP);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }
}

// Sprites are drawn with the camera-facing matrix built for them this frame.
const TMatrix& DrawingMatrix(const TMesh& mesh) {
  return mesh.class_name == "Sprite" ? mesh.mat_sp : mesh.mat;
}

// A mirrored sprite's quad winds the other way round as seen: its front faces are the
// clockwise ones, or it would be culled as a back face.
bool MirroredSprite(const TMesh& mesh) {
  const auto* sprite = dynamic_cast<const TSprite*>(&mesh);
  return sprite != nullptr && sprite->Mirrored();
}

void DrawTriangles(const TMesh& mesh, const TSurface& surface, bool use_vbo) {
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glMultMatrixf(DrawingMatrix(mesh).Data());
  const bool mirrored = MirroredSprite(mesh);
  if (mirrored) glFrontFace(GL_CW);
  glDrawElements(GL_TRIANGLES, surface.no_tris * 3, GL_UNSIGNED_SHORT,
                 use_vbo ? nullptr : surface.tris.data());
  if (mirrored) glFrontFace(GL_CCW);
  glPopMatrix();
}

void DrawSurface(const TMesh& mesh, const SurfacePair& pair) {
  TSurface& surface = *pair.surface;
  const TBrush& brush = surface.brush != nullptr ? *surface.brush : DEFAULT_BRUSH;
  const bool use_vbo = UseBuffers(surface);
  const VertexSource source = VertexSourceOf(mesh, pair, use_vbo);
  const Material material = CombineBrushes(*mesh.brush, brush, mesh.fade_alpha);
  SetBlending(surface.alpha_enable, material.blend);
  const std::array<float, 4> ambient = SetEffects(material.fx);
  SetVertexArrays(surface, source, use_vbo);
  SetMaterial(material, ambient);
  const int layers = SetTextureLayers(*mesh.brush, brush, surface, use_vbo);
  DrawTriangles(mesh, surface, use_vbo);
  ClearTextureLayers(layers);
}

// Uploads the first `count` values of `array`, or as many as it holds.
template <typename Value>
void UploadBuffer(GLenum target, GLuint name, const ZeroedArray<Value>& array, size_t count) {
  const size_t values = std::min(count, array.size());
  glBindBufferARB(target, name);
  glBufferDataARB(target, static_cast<GLsizeiptrARB>(values * sizeof(Value)), array.data(),
                  GL_STATIC_DRAW_ARB);
}

}  // namespace

void MeshRenderer::DrawMesh(TMesh& mesh) {
  const bool fog_was_on = glIsEnabled(GL_FOG) == GL_TRUE;
  glDisable(GL_ALPHA_TEST);
  SetEnabled(GL_DEPTH_TEST, mesh.order == 0);
  glDepthMask(mesh.order == 0 ? GL_TRUE : GL_FALSE);
  FillDrawOrder(mesh);
  for (const SurfacePair& pair : draw_order) {
    DrawSurface(mesh, pair);
    // Undoes the no-fog effect for the next surface.
    if (fog_was_on) glEnable(GL_FOG);
  }
}

void MeshRenderer::UpdateBuffers(TSurface& surface) {
  // New buffers hold nothing yet, whatever the stale bits say.
  if (surface.vbo_id[POSITION_BUFFER] == 0) {
    glGenBuffersARB(BUFFER_COUNT, surface.vbo_id.data());
    surface.reset_vbo = TSurface::VBO_ALL;
  }
  const int stale = surface.reset_vbo;
  const auto vertices = static_cast<size_t>(std::max(surface.no_verts, 0));
  const auto corners = static_cast<size_t>(std::max(surface.no_tris, 0)) * 3;
  const auto& ids = surface.vbo_id;
  if ((stale & TSurface::VBO_POSITIONS) != 0) {
    UploadBuffer(GL_ARRAY_BUFFER_ARB, ids[POSITION_BUFFER], surface.vert_coords, vertices * 3);
  }
  if ((stale & TSurface::VBO_TEX_COORDS) != 0) {
    UploadBuffer(GL_ARRAY_BUFFER_ARB, ids[TEX_COORDS0_BUFFER], surface.vert_tex_coords0,
                 vertices * 2);
    UploadBuffer(GL_ARRAY_BUFFER_ARB, ids[TEX_COORDS1_BUFFER], surface.vert_tex_coords1,
                 vertices * 2);
  }
  if ((stale & TSurface::VBO_NORMALS) != 0) {
    UploadBuffer(GL_ARRAY_BUFFER_ARB, ids[NORMAL_BUFFER], surface.vert_norm, vertices * 3);
  }
  if ((stale & TSurface::VBO_COLORS) != 0) {
    UploadBuffer(GL_ARRAY_BUFFER_ARB, ids[COLOR_BUFFER], surface.vert_col, vertices * 4);
  }
  if ((stale & TSurface::VBO_TRIANGLES) != 0) {
    UploadBuffer(GL_ELEMENT_ARRAY_BUFFER_ARB, ids[TRIANGLE_BUFFER], surface.tris, corners);
  }
  surface.reset_vbo = 0;
}

void MeshRenderer::FreeBuffers(TSurface& surface) {
  if (surface.vbo_id[POSITION_BUFFER] == 0) return;
  // Without the entry point GL was never set up, so no buffers can exist under these names.
  if (glDeleteBuffersARB != nullptr) glDeleteBuffersARB(BUFFER_COUNT, surface.vbo_id.data());
  std::fill_n(surface.vbo_id.begin(), BUFFER_COUNT, 0u);
}
