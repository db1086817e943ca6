#pragma once

#include <optional>
#include <string>
#include <vector>

// The model viewer's command line: a B3D model file and how to show it.
class ModelViewerOptions {
public:
  // A range of frames of the model's animation to play as a sequence of its own.
  struct Sequence {
    int first = 0;
    int last = 0;
  };

  std::string model_path;
  bool help = false;
  bool info = false;       // print the model's counts and exit without a window
  int frames = 0;          // timer ticks to run before ending as if Escape was pressed; 0 runs on
  // PNG written from the back buffer after the last frame; given empty, it is a file name that
  // CheckScreenshot refuses.
  std::optional<std::string> screenshot;
  float frame = -1.0f;     // a frame to show, paused, from the start; below 0 plays from frame 0
  int mode = 0;            // view at start: 0 solid, 1 wireframe, 2 bones
  std::string texture;     // an image laid over the whole model (models often name none)
  std::vector<Sequence> sequences;  // played in turn with the Up and Down keys

  // Reads the arguments after the program name. Returns false and says why in `error` when an
  // argument is not understood or no model is named (unless help is asked for).
  bool Parse(const std::vector<std::string>& arguments, std::string& error);
  // Whether the screenshot, if one is asked for, can be written (see PngWriter::CheckPath); says
  // why not in `error`, naming the file, as the level viewer does.
  bool CheckScreenshot(std::string& error) const;
  static std::string Usage();
};
