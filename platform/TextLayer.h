#pragma once

#include <functional>
#include <string>

// The platform's 2D text: lines of UTF-8 text drawn with OpenGL in window pixels, (0, 0) the
// window's top-left corner, in a real font (found through fontconfig, rendered by FreeType,
// cached in one atlas texture).
//
// GL state. The layer keeps its own state: when a window opens it sets a pixel projection
// (y downwards), an identity modelview and the whole-window viewport, and draws with whatever
// matrices are current, so drawing with the engine's state current puts the text wherever the
// engine's matrices say. DrawText enables 2D texturing (on the active texture unit) and blending
// and leaves them enabled; it draws in the current colour and touches no client array.
//
// Fonts. The font is DEFAULT_FONT at DEFAULT_PIXEL_SIZE until SetFont chooses another; it is
// looked up on the first line drawn. When no font can be had, text is not drawn, and the debug
// log gets one line saying so.
class TextLayer {
public:
  static constexpr const char* DEFAULT_FONT = "DejaVu Sans Mono";
  static constexpr int DEFAULT_PIXEL_SIZE = 16;
  static constexpr int ATLAS_SIDE = 1024;

  // Sees every line handed to DrawText, drawn or not.
  using Watcher = std::function<void(int x, int y, const std::string& text)>;

  // Sets the layer's GL state for a window of width x height pixels whose context has just
  // been made current; the font's texture is made again in it on the next line drawn.
  static void BeginWindow(int width, int height);
  // Sets the layer's viewport and pixel projection for a window that changed to width x height.
  static void ResizeWindow(int width, int height);
  // Fills the rectangle of width x height pixels whose top-left corner is (x, y) with a colour
  // (0-255 a channel, alpha 0-1), blended over what is there, unlit. Leaves the GL state as it
  // found it.
  static void DrawRect(int x, int y, int width, int height, int red, int green, int blue, float alpha);
  // Draws `text` with the top-left corner of its line at (x, y). Only what falls inside the
  // window is laid out: a line ends at the window's right edge however long the text, and a
  // line above or below the window costs nothing.
  static void DrawText(int x, int y, const std::string& text);
  // Chooses the font fontconfig offers for `pattern` at `pixel_size` (the em height, 4 to 256).
  // False, with one line in the debug log, when there is none; text is then not drawn.
  static bool SetFont(const std::string& pattern, int pixel_size);
  // Chooses the font in `file`, as SetFont does.
  static bool SetFontFile(const std::string& file, int pixel_size);
  // Pixels from the top of one line to the next in the current font; 0 without a font.
  static int LineHeight();
  // The width in pixels of `text` drawn as one line in the current font; 0 without a font.
  static int TextWidth(const std::string& text);
  // An empty watcher stops watching.
  static void Watch(Watcher watcher);
};
