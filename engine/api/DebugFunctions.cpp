/*
 * Thin wrappers over the 2D text layer, the debug views and a utility: the drawing commands
 * discard any result and return 0, while DebugEntity and UpdateValue pass back what the engine
 * returns.
 */
#include "engine/api/DebugFunctions.h"

#include "engine/debug/TDebug.h"
#include "engine/debug/TUtility.h"
#include "engine/debug/TZolt2D.h"

int Text(int x, int y, const std::string& text) {
  TZolt2D::Text(x, y, text);
  return 0;
}

int BeginOrr2D() {
  TZolt2D::BeginOrr2D();
  return 0;
}

int EndOrr2D() {
  TZolt2D::EndOrr2D();
  return 0;
}

int DebugWorld() {
  TDebug::DebugWorld();
  return 0;
}

TEntity* DebugEntity(TEntity* root, TCamera* camera) { return TDebug::DebugEntity(root, camera); }

float UpdateValue(float current, float target, float rate) { return TUtility::UpdateValue(current, target, rate); }
