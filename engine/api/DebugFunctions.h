#pragma once

#include <string>

class TCamera;
class TEntity;

// Text and debug views
//
// Text and the debug views draw with the 2D layer's GL state: call them between BeginOrr2D and
// EndOrr2D, which must alternate, after Graphics3D and usually after RenderWorld.

// The 2D text overlay.

// Hands the GL state to the 2D layer.
int BeginOrr2D();
// Draws UTF-8 text with the top left of its line at window pixel (x, y).
int Text(int x, int y, const std::string& text);
// Takes the GL state back for the engine.
int EndOrr2D();

// Debug views.

// Writes the number of entities of each kind.
int DebugWorld();
// The keypad inspector of root and its descendants (+ and - choose, * and / the surface, 0 the
// overlays, 1-5 the page); returns the selected entity, none when root is none. camera may be
// none.
TEntity* DebugEntity(TEntity* root, TCamera* camera);
// current moved towards target by the fraction rate.
float UpdateValue(float current, float target, float rate);
