#include "app/model/ModelViewer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/api/tarvik.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/TGlobal.h"
#include "platform/GraphicsWindow.h"

namespace {

constexpr float ORBIT_DEGREES_PER_TICK = 0.25f;
constexpr float DRAG_DEGREES_PER_PIXEL = 0.4f;
constexpr float MAX_PITCH = 85.0f;
constexpr float MIN_SPEED = 1.0f / 64.0f, MAX_SPEED = 960.0f;  // frames a second
constexpr float BONE_VIEW_ALPHA = 0.3f;
constexpr int TEXT_LEFT = 10, TEXT_TOP = 10, TEXT_LINE = 20;

const char* ViewName(int mode) {
  switch (mode) {
    case ModelViewer::WIREFRAME: return "wireframe";
    case ModelViewer::BONES: return "bones";
    default: return "solid";
  }
}

// A number with one digit after the point, without it when it is 0.
std::string OneDecimal(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
  std::string result = text;
  if (result.size() > 2 && result.ends_with(".0")) result.resize(result.size() - 2);
  return result;
}

// "1 bone", "6 bones".
std::string Counted(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Every mesh below and including `entity`, depth first.
void CollectMeshes(TEntity* entity, std::vector<TMesh*>& meshes) {
  if (auto* mesh = dynamic_cast<TMesh*>(entity)) meshes.push_back(mesh);
  for (int child = 1; child <= CountChildren(entity); ++child) CollectMeshes(GetChild(entity, child), meshes);
}

// The masked textures the meshes are drawn with, from their own brushes and their surfaces',
// each once.
std::vector<TTexture*> MaskedTextures(const std::vector<TMesh*>& meshes) {
  std::vector<TTexture*> masked;
  auto take = [&](const TBrush& brush) {
    for (TTexture* texture : brush.tex) {
      if (texture != nullptr && (texture->flags & TEXTURE_MASKED) != 0 &&
          std::find(masked.begin(), masked.end(), texture) == masked.end()) {
        masked.push_back(texture);
      }
    }
  };
  for (const TMesh* mesh : meshes) {
    take(*mesh->brush);
    for (const TSurface* surface : *mesh->surf_list) take(*surface->brush);
  }
  return masked;
}

constexpr int FRAMING_POSES = 16;  // poses of the animation sampled to frame the model

// A box in world space around vertices.
struct Box {
  float low[3] = {1e30f, 1e30f, 1e30f};
  float high[3] = {-1e30f, -1e30f, -1e30f};

  // Takes in every vertex of the meshes as they are drawn now: posed, if they are animated.
  void AddMeshes(const std::vector<TMesh*>& meshes) {
    for (TMesh* mesh : meshes) {
      const bool posed = mesh->anim != 0 && mesh->anim_render != 0;
      for (const TSurface* surface : posed ? mesh->anim_surf_list : *mesh->surf_list) {
        for (int vid = 0; vid < surface->no_verts; ++vid) {
          TFormPoint(surface->VertexX(vid), surface->VertexY(vid), surface->VertexZ(vid), mesh, nullptr);
          const float p[3] = {TFormedX(), TFormedY(), TFormedZ()};
          for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], p[k]);
            high[k] = std::max(high[k], p[k]);
          }
        }
      }
    }
  }
};

}  // namespace

ModelViewer::ModelViewer(const ModelViewerOptions& options)
    : options_(options), events_(input_), view_mode_(options.mode) {}

bool ModelViewer::Open() {
  Graphics3D(WINDOW_WIDTH, WINDOW_HEIGHT, 32, 2, FRAME_RATE, -1);
  if (!TGlobal::graphics_window || !TGlobal::graphics_window->IsOpen()) return false;
  AppTitle("Tarvik model - " + std::filesystem::path(options_.model_path).filename().string());
  timer_ = std::make_unique<Timer>(FRAME_RATE);
  return true;
}

bool ModelViewer::SetUpScene(TMesh& model, TTexture* skin, std::string& error) {
  model_ = &model;
  CollectMeshes(model_, meshes_);
  for (TMesh* mesh : meshes_) {
    if (mesh->anim != 0) animated_.push_back(mesh);
  }
  stats_ = ModelStats::Of(options_.model_path, model);
  for (const ModelViewerOptions::Sequence& sequence : options_.sequences) {
    if (sequence.last > stats_.frames) {
      error = "--seq " + std::to_string(sequence.first) + "-" + std::to_string(sequence.last) +
              " reaches past the animation, which ends at frame " + std::to_string(stats_.frames);
      return false;
    }
    for (TMesh* mesh : animated_) ExtractAnimSeq(mesh, sequence.first, sequence.last, 0);
  }
  stats_.sequences = static_cast<int>(options_.sequences.size());
  sequence_count_ = 1 + stats_.sequences;
  sequence_ = sequence_count_ > 1 ? 1 : 0;
  if (skin != nullptr) {
    for (TMesh* mesh : meshes_) EntityTexture(mesh, skin, 0, 0);
  }
  masked_ = MaskedTextures(meshes_);

  FrameModel();

  CameraClsColor(camera_, 40, 44, 52);
  // The light turns with the camera, so that the side in view is always lit.
  light_ = CreateLight(LIGHT_DIRECTIONAL, pivot_);
  RotateEntity(light_, 35, -30, 0, 0);
  AmbientLight(90, 90, 100);

  skeleton_ = std::make_unique<Skeleton>(model);
  if (options_.frame >= 0.0f) {
    playing_ = false;
    frame_ = options_.frame;
  }
  StepFrame(0.0f);
  return true;
}

// Puts the camera's pivot at the middle of the box that holds the model in every pose it takes
// in the sequences it plays (the named ones, else the whole animation; sampled), and the camera
// far enough for the sphere around that box to fit the picture's height.
void ModelViewer::FrameModel() {
  Box box;
  box.AddMeshes(meshes_);
  const int first_sequence = sequence_count_ > 1 ? 1 : 0;
  for (int sequence = first_sequence; sequence < sequence_count_ && !animated_.empty(); ++sequence) {
    const TMesh& mesh = *animated_.front();
    const auto length = static_cast<float>(mesh.anim_seqs_last[static_cast<size_t>(sequence)] -
                                           mesh.anim_seqs_first[static_cast<size_t>(sequence)]);
    for (int pose = 0; pose <= FRAMING_POSES; ++pose) {
      for (TMesh* posed : animated_) SetAnimTime(posed, length * static_cast<float>(pose) / FRAMING_POSES, sequence);
      box.AddMeshes(meshes_);
    }
  }
  float centre[3] = {0.0f, 0.0f, 0.0f}, radius = 1.0f;
  if (box.low[0] <= box.high[0]) {
    float squares = 0.0f;
    for (int k = 0; k < 3; ++k) {
      centre[k] = (box.low[k] + box.high[k]) / 2.0f;
      squares += (box.high[k] - box.low[k]) * (box.high[k] - box.low[k]);
    }
    if (squares > 0.0f) radius = std::sqrt(squares) / 2.0f;
  }
  pivot_ = CreatePivot(nullptr);
  PositionEntity(pivot_, centre[0], centre[1], centre[2], 0);
  camera_ = CreateCamera(pivot_);
  const double half_height = std::atan(static_cast<double>(WINDOW_HEIGHT) / WINDOW_WIDTH);
  const auto distance = static_cast<float>(1.1 * radius / std::sin(half_height));
  PositionEntity(camera_, 0, 0, -distance, 0);
  CameraRange(camera_, distance / 100.0f, distance * 10.0f);
}

bool ModelViewer::Run() {
  while (!input_.AppTerminate()) {
    if (input_.KeyHit(KEY_ESCAPE)) break;
    const Event event = events_.WaitEvent();
    if (event.id != Event::TIMER_TICK || event.source != timer_.get()) continue;
    Tick();
    if (options_.frames > 0 && frames_drawn_ >= options_.frames) break;
  }
  return !screenshot_failed_;
}

void ModelViewer::Tick() {
  ReadInput();
  if (playing_) StepFrame(speed_ / static_cast<float>(FRAME_RATE));
  Pose();
  PlaceCamera();
  Draw();
  DrawOverlay();
  ++frames_drawn_;
  if (options_.frames > 0 && frames_drawn_ >= options_.frames) SaveScreenshot();
  Flip(1);
}

void ModelViewer::ReadInput() {
  // Switches take one step per tick, however many presses came in since the last one; steps
  // through sequences, frames and speeds count every press.
  if (input_.MouseHit(MOUSE_RIGHT)) view_mode_ = (view_mode_ + 1) % 3;
  if (input_.KeyHit(KEY_SPACE)) playing_ = !playing_;
  const int sequence_steps = input_.KeyHit(KEY_UP) - input_.KeyHit(KEY_DOWN);
  if (sequence_steps != 0) StepSequence(sequence_steps);
  const int frame_steps = input_.KeyHit(KEY_RIGHT) - input_.KeyHit(KEY_LEFT);
  if (frame_steps != 0) {
    playing_ = false;
    StepFrame(static_cast<float>(frame_steps));
  }
  const int doublings = input_.KeyHit(KEY_EQUALS) + input_.KeyHit(KEY_PAD_PLUS) - input_.KeyHit(KEY_MINUS) -
                        input_.KeyHit(KEY_PAD_MINUS);
  speed_ = std::clamp(speed_ * std::exp2(static_cast<float>(doublings)), MIN_SPEED, MAX_SPEED);

  // Dragging turns the camera; otherwise it keeps orbiting.
  if (input_.MouseDown(MOUSE_LEFT)) {
    if (drag_x_ >= 0) {
      yaw_ -= DRAG_DEGREES_PER_PIXEL * static_cast<float>(input_.MouseX() - drag_x_);
      pitch_ = std::clamp(pitch_ + DRAG_DEGREES_PER_PIXEL * static_cast<float>(input_.MouseY() - drag_y_), -MAX_PITCH, MAX_PITCH);
    }
    drag_x_ = input_.MouseX();
    drag_y_ = input_.MouseY();
  } else {
    drag_x_ = drag_y_ = -1;
    yaw_ += ORBIT_DEGREES_PER_TICK;
  }
}

void ModelViewer::StepSequence(int step) {
  sequence_ = ((sequence_ + step) % sequence_count_ + sequence_count_) % sequence_count_;
  frame_ = 0.0f;
  StepFrame(0.0f);
}

// Moves the clock on by `frames`, round the sequence: its last frame is its first again.
void ModelViewer::StepFrame(float frames) {
  const auto length = static_cast<float>(SequenceLength());
  frame_ = length > 0.0f ? std::fmod(frame_ + frames, length) : 0.0f;
  if (frame_ < 0.0f) frame_ += length;
}

int ModelViewer::SequenceFirst() const {
  return animated_.empty() ? 0 : animated_.front()->anim_seqs_first[static_cast<size_t>(sequence_)];
}

int ModelViewer::SequenceLength() const {
  return animated_.empty() ? 0 : animated_.front()->anim_seqs_last[static_cast<size_t>(sequence_)] - SequenceFirst();
}

void ModelViewer::Pose() {
  for (TMesh* mesh : animated_) SetAnimTime(mesh, frame_, sequence_);
}

void ModelViewer::PlaceCamera() { RotateEntity(pivot_, pitch_, yaw_, 0, 0); }

void ModelViewer::Draw() {
  const bool bones = view_mode_ == BONES;
  for (TMesh* mesh : meshes_) EntityAlpha(mesh, bones ? BONE_VIEW_ALPHA : 1.0f);
  // A masked texture keeps only the pixels whose alpha reaches one half, which none of the
  // see-through model does: the whole model would go. Blending alone leaves the masked-out
  // pixels out there, as their alpha is 0.
  for (TTexture* texture : masked_) {
    texture->flags = bones ? texture->flags & ~TEXTURE_MASKED : texture->flags | TEXTURE_MASKED;
  }
  HideEntity(skeleton_->Lines());
  Wireframe(view_mode_ == WIREFRAME ? 1 : 0);
  RenderWorld();
  if (!bones) return;
  // The bones as lines over the see-through model, drawn without clearing the picture.
  skeleton_->Follow(*camera_);
  ShowEntity(skeleton_->Lines());
  HideEntity(model_);
  CameraClsMode(camera_, 0, 0);
  Wireframe(1);
  RenderWorld();
  Wireframe(0);
  CameraClsMode(camera_, 1, 1);
  ShowEntity(model_);
}

std::vector<std::string> ModelViewer::Lines() const {
  std::vector<std::string> lines = {
      stats_.file,
      Counted(stats_.vertices, "vertex", "vertices") + ", " + Counted(stats_.triangles, "triangle", "triangles") +
          ", " + Counted(stats_.bones, "bone", "bones"),
  };
  if (animated_.empty()) {
    lines.push_back("No animation");
  } else {
    lines.push_back("Frames 0-" + std::to_string(stats_.frames));
    if (sequence_count_ > 1) {
      lines.push_back("Sequence " + std::to_string(sequence_) + " of " + std::to_string(sequence_count_ - 1) +
                      ": frames " + std::to_string(SequenceFirst()) + "-" +
                      std::to_string(SequenceFirst() + SequenceLength()));
    }
    lines.push_back("Frame " + OneDecimal(static_cast<float>(SequenceFirst()) + frame_) + ", " + OneDecimal(speed_) +
                    " frames a second" + (playing_ ? "" : ", paused"));
  }
  lines.push_back(std::string("View: ") + ViewName(view_mode_));
  lines.push_back("Up/Down sequence, Left/Right frame, +/- speed, Space pause, right button view, drag to turn");
  return lines;
}

void ModelViewer::DrawOverlay() {
  overlay_lines_ = Lines();
  BeginOrr2D();
  int y = TEXT_TOP;
  for (const std::string& line : overlay_lines_) {
    Text(TEXT_LEFT, y, line);
    y += TEXT_LINE;
  }
  EndOrr2D();
}

void ModelViewer::SaveScreenshot() {
  if (!options_.screenshot) return;
  std::string error;
  if (!FrameCapture::SaveBackBuffer(TGlobal::graphics_width, TGlobal::graphics_height, *options_.screenshot, error)) {
    std::fprintf(stderr, "tarvik-model: %s: %s\n", options_.screenshot->c_str(), error.c_str());
    screenshot_failed_ = true;
  }
}
