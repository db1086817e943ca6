// The reference for the viewer's frame time: the same triangles of the same level, drawn from
// one vertex buffer with one draw call per pass, with the viewer's GL state, camera orbit and
// render modes, but without the engine. Prints the median and 90th-percentile frame time.
//
//   RenderBaseline MAP MODE FRAMES
#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bsp/TBSP.h"
#include "engine/api/tarvik.h"
#include "platform/Clock.h"
#include "platform/GraphicsWindow.h"

namespace {

// The window size; its 1.6 aspect ratio is the one passed to gluPerspective below.
constexpr int WIDTH = 1920;
constexpr int HEIGHT = 1200;
// Multiplying by this turns degrees into radians, and dividing by it turns radians back into
// degrees, as the field of view does.
constexpr double DEGREES = 3.14159265358979323846 / 180.0;

// One vertex buffer holding every vertex of a map mesh, one index buffer of 32-bit indices.
struct LevelBuffers {
  // Each attribute has its own GL buffer, so Draw binds each in turn before setting that
  // attribute's pointer.
  GLuint positions = 0, normals = 0, colours = 0, indices = 0;
  GLsizei index_count = 0;

  // Needs a current GL context with GLEW loaded, since it uploads at once. Surfaces are numbered
  // from 1. Each surface's triangle indices are local to it, so they are offset by the count of
  // vertices already gathered: after a first surface of 100 vertices, a second surface's index 5
  // becomes 105. Each surface's arrays must hold at least no_verts entries.
  explicit LevelBuffers(TMesh* mesh) {
    std::vector<float> p, n, c;
    std::vector<GLuint> i;
    for (int s = 1; s <= CountSurfaces(mesh); ++s) {
      TSurface* surface = GetSurface(mesh, s);
      auto base = static_cast<GLuint>(p.size() / 3);
      p.insert(p.end(), surface->vert_coords.begin(), surface->vert_coords.begin() + surface->no_verts * 3);
      n.insert(n.end(), surface->vert_norm.begin(), surface->vert_norm.begin() + surface->no_verts * 3);
      c.insert(c.end(), surface->vert_col.begin(), surface->vert_col.begin() + surface->no_verts * 4);
      for (int k = 0; k < surface->no_tris * 3; ++k) i.push_back(base + surface->tris[static_cast<size_t>(k)]);
    }
    index_count = static_cast<GLsizei>(i.size());
    positions = Upload(GL_ARRAY_BUFFER, p);
    normals = Upload(GL_ARRAY_BUFFER, n);
    colours = Upload(GL_ARRAY_BUFFER, c);
    indices = Upload(GL_ELEMENT_ARRAY_BUFFER, i);
  }

  template <typename T>
  static GLuint Upload(GLenum target, const std::vector<T>& data) {
    GLuint name = 0;
    glGenBuffers(1, &name);
    glBindBuffer(target, name);
    glBufferData(target, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data(), GL_STATIC_DRAW);
    return name;
  }

  // Relies on the client arrays enabled in SetUpState. With a buffer bound, each null pointer
  // means offset zero into that buffer. The whole level goes out in a single glDrawElements call.
  void Draw() const {
    glBindBuffer(GL_ARRAY_BUFFER, positions);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, normals);
    glNormalPointer(GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, colours);
    glColorPointer(4, GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
    glDrawElements(GL_TRIANGLES, index_count, GL_UNSIGNED_INT, nullptr);
  }
};

// The viewer's fixed GL state.
void SetUpState() {
  for (GLenum state : {GL_LIGHTING, GL_DEPTH_TEST, GL_NORMALIZE, GL_LIGHT0}) glEnable(state);
  for (GLenum array : {GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY}) glEnableClientState(array);
  glDisable(GL_CULL_FACE);
  glDisable(GL_FOG);
  glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
  glDepthFunc(GL_LEQUAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glShadeModel(GL_SMOOTH);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// The ambient argument sets the global light-model ambient, not the material's. While
// GL_COLOR_MATERIAL is on, vertex colours replace the front ambient and diffuse set here.
void SetMaterial(float red, float green, float blue, float alpha, float ambient) {
  const float colour[4] = {red, green, blue, alpha};
  const float light_ambient[4] = {ambient, ambient, ambient, 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, light_ambient);
  glMaterialfv(GL_FRONT, GL_AMBIENT, colour);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, colour);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: RenderBaseline MAP MODE FRAMES\n");
    return 2;
  }
  const int mode = std::atoi(argv[2]);
  // At least one frame, so frame_ms is never empty when the percentiles index it.
  const int frames = std::max(1, std::atoi(argv[3]));
  GraphicsWindow window(WIDTH, HEIGHT, 0, 60, 42 | GraphicsWindow::BACK_BUFFER);
  if (!window.IsOpen() || glewInit() != GLEW_OK) {
    std::fprintf(stderr, "RenderBaseline: cannot open a %d x %d OpenGL window\n", WIDTH, HEIGHT);
    return 1;
  }
  TBSP map;
  map.BSP_TextureExcludes = {"sky", "common", "skies", "haze", "siwa_water", "sun"};
  map.LoadBSP(argv[1]);
  // Built only after the context and GLEW are ready, since the constructor creates GL buffers.
  const LevelBuffers level(map.color_mesh.get());

  SetUpState();
  // For a 4000 x 2000 map, the camera sits 1000 up and swings 3000 along x and 750 along z, so the
  // orbit stretches along the longer side. The sizes are floored at 1 so the ratios never divide
  // by zero.
  const float orbit_height = static_cast<float>(std::min(map.BSP_MapSizeX, map.BSP_MapSizeY)) / 2;
  const float size_x = static_cast<float>(std::max(map.BSP_MapSizeX, 1));
  const float size_y = static_cast<float>(std::max(map.BSP_MapSizeY, 1));
  float angle_a = 0, angle_b = 0;
  std::vector<double> frame_ms;
  for (int frame = 0; frame < frames; ++frame) {
    // The measured time includes the buffer swap in Flip.
    double start = Clock::Seconds();
    // The two angles move in opposite directions, 0.2 degrees a frame each.
    angle_a -= 0.2f;
    angle_b += 0.2f;
    double x = std::sin(angle_a * DEGREES) * 1.5 * orbit_height * size_x / size_y;
    double z = std::cos(angle_b * DEGREES) * 1.5 * orbit_height * size_y / size_x;
    double distance = std::sqrt(x * x + orbit_height * orbit_height + z * z);
    glViewport(0, 0, WIDTH, HEIGHT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // 2·atan(1/1.6) gives about 64 degrees of vertical field of view. The near and far planes
    // scale with distance, so the whole map stays within the depth range.
    gluPerspective(2.0 * std::atan(1.0 / 1.6) / DEGREES, 1.6, 0.125 * distance, 4.0 * distance);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(x, orbit_height, -z, 0, 0, 0, 0, 1, 0);
    const float light_direction[4] = {0.5f, 0.7f, 0.5f, 0};
    // A w of 0 makes LIGHT0 directional. Because it is set after gluLookAt, the direction stays
    // fixed in the world rather than to the camera.
    glLightfv(GL_LIGHT0, GL_POSITION, light_direction);
    // Z is negated to match the camera placed at -z.
    glTranslatef(static_cast<float>(map.BSP_OffX), 0, static_cast<float>(-map.BSP_OffZ));
    glClearColor(0, 0, 0, 1);
    if (mode == 2) {
      // Translucent tinted pass without depth clearing, then the wires on top of it.
      glDisable(GL_COLOR_MATERIAL);
      // With colour material off, the lit alpha comes from this 0.1 diffuse alpha, which blending
      // then uses for the tint.
      SetMaterial(128 / 255.0f, 144 / 255.0f, 160 / 255.0f, 0.1f, 1.0f);
      glEnable(GL_BLEND);
      glDepthMask(GL_FALSE);
      glClear(GL_COLOR_BUFFER_BIT);
      glPolygonMode(GL_FRONT, GL_FILL);
      level.Draw();
      glClear(GL_DEPTH_BUFFER_BIT);
      glPolygonMode(GL_FRONT, GL_LINE);
      level.Draw();
    } else {
      glEnable(GL_COLOR_MATERIAL);
      SetMaterial(1, 1, 1, 1, 80 / 255.0f);
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      // Mode 1 draws wireframe; any mode other than 1 or 2 draws filled.
      glPolygonMode(GL_FRONT, mode == 1 ? GL_LINE : GL_FILL);
      level.Draw();
    }
    window.Flip();
    frame_ms.push_back((Clock::Seconds() - start) * 1000.0);
  }
  std::sort(frame_ms.begin(), frame_ms.end());
  std::printf("Frames: %d\n", frames);
  // For an even count this takes the upper median: 10 frames give element 5.
  std::printf("Render time median: %.2f ms\n", frame_ms[frame_ms.size() / 2]);
  // With 10 frames this is element 9, the slowest frame.
  std::printf("Render time 90th percentile: %.2f ms\n", frame_ms[frame_ms.size() * 9 / 10]);
  return 0;
}
