#pragma once

// The engine's procedural interface: one free function per engine operation.
#include "engine/api/BrushFunctions.h"
#include "engine/api/MeshFunctions.h"
#include "engine/api/SurfaceFunctions.h"
