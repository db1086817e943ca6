#pragma once

#include <string>

#include "engine/render/TGlobal.h"
#include "platform/Display.h"

// Where a viewer draws, chosen before its window opens; both viewers choose the same way. A run
// that ends by itself (a set number of frames, a picture written and the end) needs no display:
// without one it draws off-screen, in a window nobody sees. An open-ended run without a display
// would go on unseen for ever, and is refused.
//
//   if (!ViewerDisplay::Choose(options.frames > 0, false, error)) ...  // "no display: ..."
class ViewerDisplay {
public:
  // Chooses for a run that ends by itself or not; `hidden` asks for the unseen window even
  // where there is a display. False, with the reason in `error`, when the run cannot be seen.
  static bool Choose(bool ends_by_itself, bool hidden, std::string& error) {
    if (hidden) TGlobal::window_shown = false;
    if (Display::Available()) return true;
    if (!ends_by_itself) {
      error = "no display: " + Display::Problem() + " (--frames N draws N frames off-screen)";
      return false;
    }
    TGlobal::window_shown = false;
    return true;
  }
};
