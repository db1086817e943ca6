#include "platform/GraphicsWindow.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/Display.h"
#include "platform/TextLayer.h"

namespace {

constexpr const char* CAPTION = "Tarvik";
// The oldest OpenGL the renderer runs on: cube maps, texture combiners and multitexturing are
// core from 1.3 (buffer objects and framebuffer objects are used where the driver has them). A
// context of any later version that keeps these is accepted, so drivers that offer only GL 1.4
// or 1.5 open too, where SDL's own default request for 2.1 is refused.
constexpr int GL_MAJOR_VERSION_NEEDED = 1;
constexpr int GL_MINOR_VERSION_NEEDED = 3;
// Beyond this the window system refuses the window anyway.
constexpr int LARGEST_SIDE = 16384;
// Given up in this order when the driver has no pixel format with all of them.
constexpr int OPTIONAL_BUFFERS[] = {GraphicsWindow::ACCUM_BUFFER, GraphicsWindow::STENCIL_BUFFER,
                                    GraphicsWindow::ALPHA_BUFFER};

int ClampSide(int side) { return std::clamp(side, 1, LARGEST_SIDE); }

bool IsHighColour(int depth) { return depth > 0 && depth <= 16; }

int MinimumBits(int flags, int buffer, int bits) { return (flags & buffer) != 0 ? bits : 0; }

int Attribute(SDL_GLattr attribute) {
  int value = 0;
  SDL_GL_GetAttribute(attribute, &value);
  return value;
}

}  // namespace

GraphicsWindow::GraphicsWindow(int width, int height, int depth, int rate, int flags,
                               Visibility visibility) {
  width = ClampSide(width);
  height = ClampSide(height);
  if (!Display::Start() || !OpenWithFallback(width, height, depth, flags)) return;
  obtained_buffers = ReadBufferBits();
  vertical_sync = SDL_GL_SetSwapInterval(1) == 0;
  if (depth != 0) EnterFullScreen(width, height, depth, rate);
  // A new context starts in the 2D layer's state; the engine saves it before changing anything.
  TextLayer::BeginWindow(Width(), Height());
  if (visibility == Visibility::SHOWN) SDL_ShowWindow(window);
}

GraphicsWindow::~GraphicsWindow() { Close(); }

int GraphicsWindow::Width() const {
  int width = 0;
  if (window != nullptr) SDL_GL_GetDrawableSize(window, &width, nullptr);
  return width;
}

int GraphicsWindow::Height() const {
  int height = 0;
  if (window != nullptr) SDL_GL_GetDrawableSize(window, nullptr, &height);
  return height;
}

void GraphicsWindow::SetTitle(const std::string& title) {
  if (window != nullptr) SDL_SetWindowTitle(window, title.c_str());
}

void GraphicsWindow::SetResizable(bool resizable) {
  if (window != nullptr) SDL_SetWindowResizable(window, resizable ? SDL_TRUE : SDL_FALSE);
}

bool GraphicsWindow::MakeCurrent() {
  return context != nullptr && SDL_GL_MakeCurrent(window, context) == 0;
}

void GraphicsWindow::Flip(bool wait_for_retrace) {
  if (window == nullptr) return;
  // The driver is asked again only when the wish changes: some refuse, and asking costs.
  if (wait_for_retrace != retrace_wanted) {
    retrace_wanted = wait_for_retrace;
    vertical_sync = SDL_GL_SetSwapInterval(wait_for_retrace ? 1 : 0) == 0 && wait_for_retrace;
  }
  SDL_GL_SwapWindow(window);
}

void GraphicsWindow::Close() {
  if (context != nullptr) SDL_GL_DeleteContext(context);
  if (window != nullptr) SDL_DestroyWindow(window);
  context = nullptr;
  window = nullptr;
}

std::vector<int> GraphicsWindow::FlagsToTry(int flags) {
  std::vector<int> attempts{flags};
  for (int buffer : OPTIONAL_BUFFERS) {
    if ((flags & buffer) == 0) continue;
    flags &= ~buffer;
    attempts.push_back(flags);
  }
  return attempts;
}

bool GraphicsWindow::OpenWithFallback(int width, int height, int depth, int flags) {
  for (int attempt : FlagsToTry(flags)) {
    if (TryOpen(width, height, depth, attempt)) return true;
  }
  return false;
}

bool GraphicsWindow::TryOpen(int width, int height, int depth, int flags) {
  RequestPixelFormat(depth, flags);
  // The window stays hidden until it is set up, so a full-screen switch does not flash.
  window = SDL_CreateWindow(CAPTION, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                            SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (window == nullptr) return false;
  context = SDL_GL_CreateContext(window);
  if (context == nullptr) {
    SDL_DestroyWindow(window);
    window = nullptr;
    return false;
  }
  obtained_flags = flags;
  return true;
}

void GraphicsWindow::RequestPixelFormat(int depth, int flags) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, GL_MAJOR_VERSION_NEEDED);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, GL_MINOR_VERSION_NEEDED);
  int channel_bits = IsHighColour(depth) ? 5 : 8;
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channel_bits);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, channel_bits);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channel_bits);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, MinimumBits(flags, BACK_BUFFER, 1));
  // These are minimums: the window system prefers the largest alpha, depth and accumulation
  // buffers it has, so small requests still get full-size buffers where they exist.
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, MinimumBits(flags, ALPHA_BUFFER, 1));
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, MinimumBits(flags, DEPTH_BUFFER, 16));
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, MinimumBits(flags, STENCIL_BUFFER, 8));
  SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, MinimumBits(flags, ACCUM_BUFFER, 1));
  SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, MinimumBits(flags, ACCUM_BUFFER, 1));
  SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, MinimumBits(flags, ACCUM_BUFFER, 1));
  SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, MinimumBits(flags, ACCUM_BUFFER, 1));
}

void GraphicsWindow::EnterFullScreen(int width, int height, int depth, int rate) {
  Uint32 format = IsHighColour(depth) ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
  SDL_DisplayMode mode{format, width, height, rate, nullptr};
  // A refused mode or switch leaves an ordinary window, which still works.
  SDL_SetWindowDisplayMode(window, &mode);
  SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN);
}

GraphicsWindow::BufferBits GraphicsWindow::ReadBufferBits() {
  BufferBits bits;
  bits.red = Attribute(SDL_GL_RED_SIZE);
  bits.green = Attribute(SDL_GL_GREEN_SIZE);
  bits.blue = Attribute(SDL_GL_BLUE_SIZE);
  bits.alpha = Attribute(SDL_GL_ALPHA_SIZE);
  bits.depth = Attribute(SDL_GL_DEPTH_SIZE);
  bits.stencil = Attribute(SDL_GL_STENCIL_SIZE);
  bits.accum_red = Attribute(SDL_GL_ACCUM_RED_SIZE);
  bits.accum_green = Attribute(SDL_GL_ACCUM_GREEN_SIZE);
  bits.accum_blue = Attribute(SDL_GL_ACCUM_BLUE_SIZE);
  bits.accum_alpha = Attribute(SDL_GL_ACCUM_ALPHA_SIZE);
  bits.double_buffered = Attribute(SDL_GL_DOUBLEBUFFER) != 0;
  return bits;
}
