#pragma once

class TMesh;
class TSurface;

// The OpenGL side of meshes and surfaces: turns a mesh's brushes, textures and vertex arrays
// into fixed-function state and one indexed draw per surface, and keeps a surface's vertex
// buffers in step with its arrays. TMesh::Update, TSurface::UpdateVBO and TSurface::FreeVBO
// forward here, so that the geometry classes stay free of GL.
class MeshRenderer {
public:
  // Surfaces of at least this many triangles are drawn from vertex buffers while
  // TGlobal::vbo_enabled is set; smaller ones always from client arrays.
  static constexpr int VBO_MIN_TRIANGLES = 250;

  // Draws the mesh through the current projection and modelview (the camera's view), surface by
  // surface, opaque surfaces first. A posed skinned mesh (anim_render set) is drawn with the
  // positions and normals of its animated surfaces, so lighting follows the pose. Leaves blending, depth, culling, shading and the matrix mode
  // as the last surface set them; texture units are cleaned up after each surface and fog is
  // restored when an effect switched it off.
  static void DrawMesh(TMesh& mesh);

  // Creates the surface's six buffers if it has none (uploading all of them), else uploads the
  // ones its reset_vbo bits mark stale; clears reset_vbo.
  static void UpdateBuffers(TSurface& surface);
  // Deletes the surface's buffers, if any, and forgets their names.
  static void FreeBuffers(TSurface& surface);
};
