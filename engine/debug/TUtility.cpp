/*
 * Linear interpolation; for example, current 0, target 10 and rate 0.2 give 2.
 */
#include "engine/debug/TUtility.h"

float TUtility::UpdateValue(float current, float target, float rate) { return current + (target - current) * rate; }
