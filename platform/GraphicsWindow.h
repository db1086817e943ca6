#pragma once

#include <SDL_video.h>

#include <string>
#include <vector>

// A window with an OpenGL compatibility context, so fixed-function GL works. The instance owns
// the window and its context; the context is current on the creating thread once open.
class GraphicsWindow {
public:
  // Buffer flag bits.
  static constexpr int BACK_BUFFER = 2;
  static constexpr int ALPHA_BUFFER = 4;
  static constexpr int DEPTH_BUFFER = 8;
  static constexpr int STENCIL_BUFFER = 16;
  static constexpr int ACCUM_BUFFER = 32;

  enum class Visibility { SHOWN, HIDDEN };

  // Bits per channel and buffer of the context that was obtained.
  struct BufferBits {
    int red = 0;
    int green = 0;
    int blue = 0;
    int alpha = 0;
    int depth = 0;
    int stencil = 0;
    int accum_red = 0;
    int accum_green = 0;
    int accum_blue = 0;
    int accum_alpha = 0;
    bool double_buffered = false;
  };

  // `depth` 0 opens a window centred on the desktop; any other depth goes full screen at that
  // colour depth and `rate`. When the driver refuses the buffers in `flags`, optional buffers
  // are given up (see FlagsToTry) before opening fails.
  GraphicsWindow(int width, int height, int depth, int rate, int flags,
                 Visibility visibility = Visibility::SHOWN);
  ~GraphicsWindow();
  GraphicsWindow(const GraphicsWindow&) = delete;
  GraphicsWindow& operator=(const GraphicsWindow&) = delete;

  // The flag sets tried in turn when opening: `flags` first, then without each optional buffer
  // that it asks for, accumulation first, then stencil, then alpha.
  static std::vector<int> FlagsToTry(int flags);

  bool IsOpen() const { return context != nullptr; }
  // The size of the drawable area in pixels; 0 when closed.
  int Width() const;
  int Height() const;
  // The flags that the open window was created with, after any buffers given up.
  int Flags() const { return obtained_flags; }
  BufferBits Buffers() const { return obtained_buffers; }
  // Whether buffer swaps wait for the vertical retrace; some drivers refuse.
  bool VerticalSync() const { return vertical_sync; }

  // The caption of the window's title bar.
  void SetTitle(const std::string& title);
  // Whether the user may resize the window; Width and Height follow the new size once the
  // window's events have been taken.
  void SetResizable(bool resizable);

  bool MakeCurrent();
  // Shows the back buffer, waiting for the vertical retrace first unless told not to.
  void Flip(bool wait_for_retrace = true);
  void Close();

private:
  bool OpenWithFallback(int width, int height, int depth, int flags);
  bool TryOpen(int width, int height, int depth, int flags);
  void EnterFullScreen(int width, int height, int depth, int rate);
  static void RequestPixelFormat(int depth, int flags);
  static BufferBits ReadBufferBits();

  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  int obtained_flags = 0;
  BufferBits obtained_buffers;
  bool vertical_sync = false;
  bool retrace_wanted = true;
};
