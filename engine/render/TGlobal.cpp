#include "engine/render/TGlobal.h"

#include <GL/glew.h>

#include <algorithm>
#include <string>

#include "engine/collision/TCollisionPair.h"
#include "engine/core/TEvents.h"
#include "engine/geometry/TMesh.h"
#include "engine/geometry/TTexture.h"
#include "engine/render/FramebufferAccumulator.h"
#include "engine/render/TCamera.h"
#include "engine/render/THardwareInfo.h"
#include "engine/render/TLight.h"
#include "engine/render/TScriptedRun.h"
#include "engine/render/TSprite.h"
#include "platform/GraphicsWindow.h"
#include "platform/TextLayer.h"

int TGlobal::graphics_width = 0;
int TGlobal::graphics_height = 0;
int TGlobal::graphics_depth = 0;
int TGlobal::graphics_mode = 0;
int TGlobal::graphics_rate = 0;
float TGlobal::ambient_red = 0.5f;
float TGlobal::ambient_green = 0.5f;
float TGlobal::ambient_blue = 0.5f;
int TGlobal::vbo_enabled = 0;
int TGlobal::anti_alias = 0;
int TGlobal::aa_passes = 0;
int TGlobal::jitter = 0;
std::array<std::array<float, 2>, TGlobal::JITTER_ROWS> TGlobal::jitter_table{};
int TGlobal::aa_method = 0;
std::unique_ptr<GraphicsWindow> TGlobal::graphics_window;
bool TGlobal::window_shown = true;
std::string TGlobal::app_title;
std::string TGlobal::graphics_error;

static_assert(TGlobal::DRIVER_FLAGS == GraphicsWindow::BACK_BUFFER);

namespace {

// The default filter gives every texture loaded afterwards colour and mipmaps.
constexpr int DEFAULT_TEXTURE_FLAGS = TEXTURE_COLOUR | TEXTURE_MIPMAPPED;

}  // namespace

int TGlobal::Graphics3D(int width, int height, int depth, int mode, int rate, int flags) {
  graphics_width = width;
  graphics_height = height;
  graphics_depth = DepthForMode(depth, mode);
  graphics_mode = mode;
  graphics_rate = rate;
  // The old window goes first so that the new context is the one left current.
  EndGraphics();
  if (!TScriptedRun::Start(window_shown, graphics_error)) {
    TEvents::RequestEnd();
    return 0;
  }
  graphics_window = std::make_unique<GraphicsWindow>(
      graphics_width, graphics_height, graphics_depth, graphics_rate, FlagsToOpen(flags),
      window_shown ? GraphicsWindow::Visibility::SHOWN : GraphicsWindow::Visibility::HIDDEN);
  if (!graphics_window->IsOpen()) {
    graphics_error = "cannot open a " + std::to_string(width) + " x " + std::to_string(height) + " OpenGL window";
    TEvents::RequestEnd();
  }
  if (!app_title.empty()) graphics_window->SetTitle(app_title);
  GraphicsInit();
  return 0;
}

int TGlobal::Flip(int vwait) {
  if (!graphics_window) return 0;
  // The screenshot is of the last frame: the loop is asked to end after it, written or not.
  std::string error;
  if (!TScriptedRun::BeforeFlip(graphics_width, graphics_height, error)) graphics_error = error;
  graphics_window->Flip(vwait != 0);
  TEvents::Pump();
  TScriptedRun::AfterFlip();
  return 0;
}

int TGlobal::EndGraphics() {
  graphics_window.reset();
  FramebufferAccumulator::Forget();
  return 0;
}

int TGlobal::AppTitle(const std::string& title) {
  app_title = title;
  if (graphics_window) graphics_window->SetTitle(title);
  return 0;
}

int TGlobal::Wireframe(int enable) {
  glPolygonMode(GL_FRONT, enable != 0 ? GL_LINE : GL_FILL);
  return 0;
}

int TGlobal::WireframeBothSides(int enable) {
  glPolygonMode(GL_FRONT_AND_BACK, enable != 0 ? GL_LINE : GL_FILL);
  return 0;
}

int TGlobal::AmbientLight(float red, float green, float blue) {
  ambient_red = red / 255.0f;
  ambient_green = green / 255.0f;
  ambient_blue = blue / 255.0f;
  return 0;
}

int TGlobal::GraphicsInit() {
  TTexture::TextureFilter("", DEFAULT_TEXTURE_FLAGS);
  glewInit();
  THardwareInfo::GetInfo();
  vbo_enabled = THardwareInfo::vbo_support;

  // The state before the engine changes anything, kept for the 2D layer to return to.
  SaveState2D();
  EnableStates();
  LightAndDepthStates();
  // Antialiasing asked for before, or in another window, is averaged as this context can.
  if (anti_alias == 1) ChooseAveraging();
  return 0;
}

int TGlobal::LightAndDepthStates() {
  glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
  glClearDepth(1.0);
  glDepthFunc(GL_LEQUAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  // Masked textures switch the alpha test on; it keeps fragments of at least half alpha.
  glAlphaFunc(GL_GEQUAL, 0.5f);
  return 0;
}

int TGlobal::SaveState2D() {
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  for (unsigned int mode : SavedMatrixModes()) {
    glMatrixMode(mode);
    glPushMatrix();
  }
  return 0;
}

int TGlobal::RestoreState2D() {
  glPopClientAttrib();
  glPopAttrib();
  for (unsigned int mode : SavedMatrixModes()) {
    glMatrixMode(mode);
    glPopMatrix();
  }
  return 0;
}

int TGlobal::TakeStateFrom2D() {
  SaveState2D();
  EnableStates();
  glDisable(GL_TEXTURE_2D);
  // The rest of the engine's set-up; the driver is not probed again.
  LightAndDepthStates();
  return 0;
}

int TGlobal::ResizeGraphics(int width, int height) {
  graphics_width = width;
  graphics_height = height;
  // The saved 2D state holds the viewport and pixel projection of the old size.
  RestoreState2D();
  TextLayer::ResizeWindow(width, height);
  TakeStateFrom2D();
  return 0;
}

int TGlobal::EnableStates() {
  for (GLenum state : {GL_LIGHTING, GL_DEPTH_TEST, GL_FOG, GL_CULL_FACE, GL_SCISSOR_TEST,
                       GL_NORMALIZE}) {
    glEnable(state);
  }
  // Every surface supplies per-vertex colours and normals.
  for (GLenum array : {GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY}) {
    glEnableClientState(array);
  }
  return 0;
}

std::vector<unsigned int> TGlobal::SavedMatrixModes() {
  std::vector<unsigned int> modes{GL_MODELVIEW, GL_PROJECTION, GL_TEXTURE};
  // The colour matrix exists only with the imaging subset; selecting it elsewhere is an error.
  if (GLEW_ARB_imaging) modes.push_back(GL_COLOR);
  return modes;
}

int TGlobal::DepthForMode(int depth, int mode) {
  if (mode != 0 && mode != 1) return 0;
  return depth == 0 ? 16 : depth;
}

int TGlobal::FlagsToOpen(int flags) {
  return (flags == -1 ? DEFAULT_GRAPHICS_FLAGS : flags) | DRIVER_FLAGS;
}

namespace {

// Meshes with effects skip the frustum test: a batch-sprite proxy must reach the sprite update
// wherever it is. Otherwise a sphere must reach at least one unit in front of the near plane.
bool InView(TCamera* camera, TMesh* mesh) {
  return mesh->brush->fx != 0 || camera->EntityInFrustum(mesh) >= 1.0f;
}

// Insertion point before the first element, from the front, that `stop` accepts; the back when
// none does.
template <typename Stop>
ListLink<TMesh> BeforeFirst(LinkedList<TMesh>& list, Stop stop) {
  return std::find_if(list.begin(), list.end(), stop);
}

// Insertion point after the last element, walking from the back, that `stop` accepts; the front
// when none does.
template <typename Stop>
ListLink<TMesh> AfterLast(LinkedList<TMesh>& list, Stop stop) {
  return std::find_if(list.rbegin(), list.rend(), stop).base();
}

}  // namespace

int TGlobal::RenderWorld() {
  if (anti_alias == 1) return RenderWorldAA();
  RenderCameras();
  return 0;
}

void TGlobal::RenderCameras() {
  for (TCamera* camera : TCamera::cam_list) {
    if (camera->Hidden() != 1) RenderCamera(camera);
  }
}

int TGlobal::Collisions(int src_type, int dest_type, int method, int response) {
  return TCollisionPair::Collisions(src_type, dest_type, method, response);
}

int TGlobal::ClearCollisions() { return TCollisionPair::ClearCollisions(); }

int TGlobal::RenderCamera(TCamera* camera) {
  if (camera == nullptr) return 0;
  camera->Update();
  // Lights are placed in eye space under the view matrix the camera has just loaded.
  for (TLight* light : TLight::light_list) light->Update();

  LinkedList<TMesh> render_list;
  for (TEntity* entity : TEntity::entity_list) {
    auto* mesh = dynamic_cast<TMesh*>(entity);
    if (mesh == nullptr || mesh->Hidden() == 1 || mesh->brush->alpha == 0.0f) continue;
    mesh->GetBounds();
    if (!InView(camera, mesh)) continue;
    if (mesh->auto_fade == 1) AutoFade(camera, mesh);
    mesh->alpha_order = mesh->Alpha() != 0 ? camera->EntityDistanceSquared(mesh) : 0.0f;
    RenderListAdd(mesh, render_list);
  }
  UpdateSprites(camera, render_list);
  for (TMesh* mesh : render_list) mesh->Update();
  return 0;
}

int TGlobal::AutoFade(TCamera* camera, TMesh* mesh) {
  const float distance = camera->EntityDistance(mesh);
  if (distance > mesh->fade_near && distance < mesh->fade_far) {
    mesh->fade_alpha = (distance - mesh->fade_near) / (mesh->fade_far - mesh->fade_near);
  } else if (distance < mesh->fade_near) {
    mesh->fade_alpha = 0.0f;
  } else {
    mesh->fade_alpha = 1.0f;
  }
  return 0;
}

int TGlobal::RenderListAdd(TMesh* mesh, LinkedList<TMesh>& list) {
  const int order = mesh->order;
  const float depth = mesh->alpha_order;
  ListLink<TMesh> place;
  if (order > 0) {
    place = BeforeFirst(list, [&](const TMesh* e) { return e->order <= order; });
  } else if (order < 0) {
    place = AfterLast(list, [&](const TMesh* e) { return e->order >= order; });
  } else if (depth > 0.0f) {
    // Behind every nearer transparent mesh, passing over the negative orders at the back.
    place = AfterLast(list, [&](const TMesh* e) {
      return e->order >= 0 && (e->alpha_order >= depth || e->alpha_order == 0.0f);
    });
  } else {
    place = BeforeFirst(list, [](const TMesh* e) { return e->order <= 0; });
  }
  list.insert(place, mesh);
  return 0;
}

int TGlobal::UpdateSprites(TCamera* camera, LinkedList<TMesh>& list) {
  for (TMesh* mesh : list) {
    if (auto* sprite = dynamic_cast<TSprite*>(mesh)) sprite->FaceCamera(camera->mat);
  }
  return 0;
}
