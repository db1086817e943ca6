#pragma once

#include <string>

// Window and frames
//
// The frame loop around RenderWorld: Graphics3D (under Graphics, cameras and lights) opens the
// window, Flip shows each finished frame and AppTerminate tells when the user closed the window.
// A program started with TARVIK_FRAMES=N in its environment is asked to end after N frames, as if
// Escape was pressed and the window closed, and TARVIK_SCREENSHOT=FILE.png keeps its last frame;
// such a run needs no display (see the engine guide).

// Shows the frame drawn since the last Flip, waiting for the screen's vertical retrace first when
// vwait is non-zero (pace a loop with WaitTimer and Flip(0) instead), then takes in the window's
// events.
int Flip(int vwait);
// Sets the window's caption, now and for windows opened later.
int AppTitle(const std::string& title);
// 1 when the user asked to close the window since the last AppTerminate, else 0.
int AppTerminate();
// Closes the window; the textures and vertex buffers made for it go with it.
int EndGraphics();
// The folder that holds the program's executable, ending in "/", to find the files that come
// with a program wherever it is started from; "" when it is not known.
std::string AppDir();
