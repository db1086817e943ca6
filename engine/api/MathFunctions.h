#pragma once

// Vectors
//
// Directions in the public frame turned into the angles that RotateEntity takes.

// The pitch, in degrees, that points along (x, y, z): positive when it points down.
float VectorPitch(float x, float y, float z);
// The yaw, in degrees, that points along (x, y, z): positive towards -x.
float VectorYaw(float x, float y, float z);
