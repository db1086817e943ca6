#pragma once

// Procedural access to the engine's vector functions: public-frame direction to degrees.
float VectorPitch(float x, float y, float z);
float VectorYaw(float x, float y, float z);
