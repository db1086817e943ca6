#pragma once

// The engine's procedural interface: one free function per engine operation.
#include "engine/api/AnimFunctions.h"
#include "engine/api/BrushFunctions.h"
#include "engine/api/EntityFunctions.h"
#include "engine/api/MathFunctions.h"
#include "engine/api/MeshFunctions.h"
#include "engine/api/RenderFunctions.h"
#include "engine/api/SurfaceFunctions.h"
#include "engine/api/TextureFunctions.h"

// The engine's classes.
#include "engine/anim/B3dLoadError.h"
#include "engine/anim/TAnimation.h"
#include "engine/anim/TAnimationKeys.h"
#include "engine/anim/TBone.h"
#include "engine/anim/TModel.h"
#include "engine/core/TEntity.h"
#include "engine/core/TMatrix.h"
#include "engine/core/TQuaternion.h"
#include "engine/core/TVector.h"
#include "engine/geometry/TBrush.h"
#include "engine/geometry/TMesh.h"
#include "engine/geometry/TSurface.h"
#include "engine/render/TCamera.h"
#include "engine/render/TGlobal.h"
#include "engine/render/THardwareInfo.h"
#include "engine/render/TLight.h"
