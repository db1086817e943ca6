/*
 * Moves, shows and hides the mouse pointer through SDL, in the window of the current GL context.
 */
#include "platform/Pointer.h"

#include <SDL_events.h>
#include <SDL_mouse.h>
#include <SDL_video.h>

void Pointer::MoveTo(int x, int y) {
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  if (window != nullptr) SDL_WarpMouseInWindow(window, x, y);
}

void Pointer::Show(bool shown) { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }
