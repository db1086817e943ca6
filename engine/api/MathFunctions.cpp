/*
 * Forwards the two direction-to-angle conversions to TVector unchanged.
 */
#include "engine/api/MathFunctions.h"

#include "engine/core/TVector.h"

float VectorPitch(float x, float y, float z) { return TVector::VectorPitch(x, y, z); }

float VectorYaw(float x, float y, float z) { return TVector::VectorYaw(x, y, z); }
