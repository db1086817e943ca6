#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/model/ModelStats.h"
#include "app/model/ModelViewerOptions.h"
#include "app/model/Skeleton.h"
#include "platform/EventQueue.h"
#include "platform/Input.h"
#include "platform/Timer.h"

class TCamera;
class TLight;
class TMesh;
class TPivot;
class TTexture;

// The model viewer: one B3D model, lit, framed by a camera that turns slowly around it, playing
// its animation on a 60 Hz timer. Keys step the sequence, the frame and the speed, Space pauses,
// the right mouse button cycles the views (solid, wireframe, bones), dragging with the left button
// turns the camera. The engine's text layer shows the model's counts and the current frame.
//
// Playback is the viewer's own clock: each tick poses every animated mesh of the model at the
// clock's frame with SetAnimTime, so that pausing and stepping frame by frame are exact.
class ModelViewer {
public:
  static constexpr int WINDOW_WIDTH = 1280;
  static constexpr int WINDOW_HEIGHT = 800;
  static constexpr int FRAME_RATE = 60;
  static constexpr float DEFAULT_SPEED = 30.0f;  // frames a second
  static constexpr int SOLID = 0;
  static constexpr int WIREFRAME = 1;
  static constexpr int BONES = 2;

  explicit ModelViewer(const ModelViewerOptions& options);

  // Opens the graphics window and starts the frame timer. Returns false when no window opens.
  bool Open();
  // Frames the loaded model (its root is `model`, loaded from the options' file), lays `skin`
  // over it (when there is one), lights it, cuts the options' sequences from its animation and
  // poses its first frame. Returns false and says why in `error` when a sequence lies outside
  // the animation.
  bool SetUpScene(TMesh& model, TTexture* skin, std::string& error);
  // Runs frames until Escape, a close request or the options' frame count. False when the
  // screenshot asked for could not be written (said on standard error).
  bool Run();

  int ViewMode() const { return view_mode_; }
  int Sequence() const { return sequence_; }
  int SequenceCount() const { return sequence_count_; }
  float Frame() const { return frame_; }
  float Speed() const { return speed_; }
  bool Playing() const { return playing_; }
  TCamera* Camera() const { return camera_; }
  const Skeleton& Bones() const { return *skeleton_; }
  // The lines the text layer showed last, top to bottom.
  const std::vector<std::string>& OverlayLines() const { return overlay_lines_; }

private:
  void FrameModel();
  void Tick();
  void ReadInput();
  void StepSequence(int step);
  void StepFrame(float frames);
  void Pose();
  void PlaceCamera();
  void Draw();
  void DrawOverlay();
  void SaveScreenshot();
  int SequenceFirst() const;
  int SequenceLength() const;
  std::vector<std::string> Lines() const;

  ModelViewerOptions options_;
  Input input_;
  EventQueue events_;
  std::unique_ptr<Timer> timer_;

  TMesh* model_ = nullptr;
  std::vector<TMesh*> meshes_;    // every mesh of the model, the root first
  std::vector<TMesh*> animated_;  // those with an animation of their own
  std::vector<TTexture*> masked_;  // the masked textures they are drawn with (unmasked for the bones)
  ModelStats stats_;
  std::unique_ptr<Skeleton> skeleton_;
  TPivot* pivot_ = nullptr;  // at the model's centre; turning it orbits the camera
  TCamera* camera_ = nullptr;
  TLight* light_ = nullptr;

  int view_mode_ = SOLID;
  int sequence_ = 0;
  int sequence_count_ = 1;
  float frame_ = 0.0f;  // within the sequence, from 0 to its length
  float speed_ = DEFAULT_SPEED;
  bool playing_ = true;
  float yaw_ = 150.0f;  // from the front (models face +z) and a little to the side
  float pitch_ = 15.0f;
  int drag_x_ = -1;
  int drag_y_ = -1;
  int frames_drawn_ = 0;
  bool screenshot_failed_ = false;
  std::vector<std::string> overlay_lines_;
};
