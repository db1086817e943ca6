// Builds a small scene through the procedural interface and checks a few answers.
#include <cmath>
#include <cstdio>

#include "engine/api/tarvik.h"

int main() {
  TPivot* pivot = CreatePivot(nullptr);
  TMesh* mesh = CreateMesh(pivot);
  TSurface* surface = CreateSurface(mesh, nullptr);
  AddVertex(surface, 0, 0, 0, 0, 0, 0);
  AddVertex(surface, 1, 0, 0, 1, 0, 0);
  AddVertex(surface, 0, 1, 0, 0, 1, 0);
  AddTriangle(surface, 0, 1, 2);
  PositionEntity(pivot, 10, 0, 0, 0);
  // The mesh is the pivot's child, so its position read with 1 adds the pivot's x 10 to its own z
  // 5, giving (10, 0, 5).
  PositionEntity(mesh, 0, 0, 5, 0);

  bool ok = CountTriangles(surface) == 1 && std::fabs(EntityX(mesh, 1) - 10) < 1e-5f &&
            std::fabs(EntityZ(mesh, 1) - 5) < 1e-5f;
  std::printf("tarvik consumer: %s\n", ok ? "ok" : "wrong answers");
  FreeEntity(pivot);
  // The exit status is 0 only when all three answers match.
  return ok ? 0 : 1;
}
