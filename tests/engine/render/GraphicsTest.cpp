/*
 * Tests graphics start-up and the engine's global render state: how depth and window flags are
 * chosen, what opening graphics stores and leaves enabled in OpenGL, wireframe and ambient
 * settings, and how driver strings become hardware flags and a report. Both fixtures share static
 * engine state across tests, so order matters: the start-up test pops an attribute level and then
 * reopens graphics so later tests find the state start-up leaves, and the ambient test resets the
 * default value. HardwareInfoTest overwrites THardwareInfo's stored strings and rereads the driver
 * in TearDown.
 */
#include <GL/glew.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/geometry/TTexture.h"
#include "engine/render/TGlobal.h"
#include "engine/render/THardwareInfo.h"
#include "platform/GraphicsWindow.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

// glIsEnabled returns a GLboolean, so it is compared with GL_TRUE to get a plain bool.
bool Enabled(GLenum state) { return glIsEnabled(state) == GL_TRUE; }

// Starts at 0, so a query that writes nothing reads as 0.
GLint Integer(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

}  // namespace

using GraphicsTest = RenderTest;

TEST_F(GraphicsTest, DepthFollowsTheMode) {
  struct Case {
    int depth, mode, expected;
  };
  // By this table, modes 2, 3 and -1 give 0 whatever depth is asked; modes 0 and 1 keep a nonzero
  // depth and turn 0 into 16, e.g. (0, 1) gives 16 and (24, 1) gives 24.
  for (const Case& c : {Case{32, 2, 0}, Case{16, 3, 0}, Case{24, -1, 0}, Case{0, 1, 16},
                        Case{0, 0, 16}, Case{24, 1, 24}, Case{32, 0, 32}}) {
    EXPECT_EQ(TGlobal::DepthForMode(c.depth, c.mode), c.expected)
        << "depth " << c.depth << ", mode " << c.mode;
  }
}

TEST_F(GraphicsTest, DefaultFlagsAskForBackDepthAndAccumulationBuffers) {
  // -1 asks for the default set of buffers.
  EXPECT_EQ(TGlobal::FlagsToOpen(-1), GraphicsWindow::BACK_BUFFER | GraphicsWindow::DEPTH_BUFFER |
                                          GraphicsWindow::ACCUM_BUFFER);
  // The driver's back buffer is always or-ed in.
  EXPECT_EQ(TGlobal::FlagsToOpen(0), GraphicsWindow::BACK_BUFFER);
  // Explicit flags are kept as given, with only the back buffer added: no depth buffer appears
  // unless asked for.
  EXPECT_EQ(TGlobal::FlagsToOpen(GraphicsWindow::STENCIL_BUFFER),
            GraphicsWindow::BACK_BUFFER | GraphicsWindow::STENCIL_BUFFER);
}

TEST_F(GraphicsTest, Graphics3DStoresItsValuesAndOpensAWindow) {
  // Opens a SIZE by SIZE window; the stored depth, mode and rate are checked against what this
  // call leaves in TGlobal.
  OpenGraphics();
  EXPECT_EQ(TGlobal::graphics_width, SIZE);
  EXPECT_EQ(TGlobal::graphics_height, SIZE);
  EXPECT_EQ(TGlobal::graphics_depth, 0);
  EXPECT_EQ(TGlobal::graphics_mode, 2);
  EXPECT_EQ(TGlobal::graphics_rate, 60);
  ASSERT_TRUE(TGlobal::graphics_window->IsOpen());
  EXPECT_EQ(TGlobal::graphics_window->Width(), SIZE);
  const int flags = TGlobal::graphics_window->Flags();
  EXPECT_NE(flags & GraphicsWindow::BACK_BUFFER, 0);
  EXPECT_NE(flags & GraphicsWindow::DEPTH_BUFFER, 0);
}

TEST_F(GraphicsTest, GraphicsInitLeavesTheEngineStateWithoutErrors) {
  // The filter list outlives each start, so its size is taken before opening and the check is
  // relative to it.
  const size_t filters = TTexture::filter_list.size();
  OpenGraphics();
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));

  // Every start adds the default filter rule.
  ASSERT_EQ(TTexture::filter_list.size(), filters + 1);
  // The added rule has empty text and carries the colour and mipmapped flags.
  EXPECT_EQ(TTexture::filter_list.back()->text, "");
  EXPECT_EQ(TTexture::filter_list.back()->flags, TEXTURE_COLOUR | TEXTURE_MIPMAPPED);

  // The three client arrays count too: vertex, colour and normal arrays are expected on after
  // start-up.
  for (GLenum state : {GL_LIGHTING, GL_DEPTH_TEST, GL_FOG, GL_CULL_FACE, GL_SCISSOR_TEST,
                       GL_NORMALIZE, GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY}) {
    EXPECT_TRUE(Enabled(state)) << std::hex << state;
  }
  EXPECT_EQ(Integer(GL_LIGHT_MODEL_COLOR_CONTROL), GL_SEPARATE_SPECULAR_COLOR);
  EXPECT_EQ(Integer(GL_LIGHT_MODEL_LOCAL_VIEWER), 1);
  EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_LEQUAL);
  EXPECT_EQ(Integer(GL_PERSPECTIVE_CORRECTION_HINT), GL_NICEST);
  EXPECT_EQ(Integer(GL_ALPHA_TEST_FUNC), GL_GEQUAL);
  GLfloat alpha_ref = 0.0f;
  glGetFloatv(GL_ALPHA_TEST_REF, &alpha_ref);
  EXPECT_FLOAT_EQ(alpha_ref, 0.5f);

  // The state before the engine's changes is on the stacks, one level deep.
  EXPECT_EQ(Integer(GL_ATTRIB_STACK_DEPTH), 1);
  EXPECT_EQ(Integer(GL_CLIENT_ATTRIB_STACK_DEPTH), 1);
  // Matrix stacks count the current matrix, so a depth of 2 means one push, matching the one level
  // on the attribute stacks.
  EXPECT_EQ(Integer(GL_MODELVIEW_STACK_DEPTH), 2);
  EXPECT_EQ(Integer(GL_PROJECTION_STACK_DEPTH), 2);
  EXPECT_EQ(Integer(GL_TEXTURE_STACK_DEPTH), 2);
  // Popping the attribute level brings back the state from before start-up, where lighting is
  // still off; this leaves the context changed, which the reopen below undoes.
  glPopAttrib();
  EXPECT_FALSE(Enabled(GL_LIGHTING));

  // Buffer objects are used exactly when the hardware info says they are supported.
  EXPECT_EQ(TGlobal::vbo_enabled, THardwareInfo::vbo_support);
  // The tests after this one find the engine's state as graphics start-up leaves it.
  OpenGraphics();
}

TEST_F(GraphicsTest, WireframeSwitchesOnlyFrontFaces) {
  GLint modes[2] = {};
  // GL_POLYGON_MODE yields two values, front then back; only the front one turns to lines.
  TGlobal::Wireframe(1);
  glGetIntegerv(GL_POLYGON_MODE, modes);
  EXPECT_EQ(modes[0], GL_LINE);
  EXPECT_EQ(modes[1], GL_FILL);
  TGlobal::Wireframe(0);
  glGetIntegerv(GL_POLYGON_MODE, modes);
  EXPECT_EQ(modes[0], GL_FILL);
  EXPECT_EQ(modes[1], GL_FILL);
}

TEST_F(GraphicsTest, AmbientLightIsStoredAsFractions) {
  EXPECT_FLOAT_EQ(TGlobal::ambient_red, 0.5f);  // nothing has set it yet in this program
  TGlobal::AmbientLight(80, 96, 128);
  EXPECT_FLOAT_EQ(TGlobal::ambient_red, 80 / 255.0f);
  EXPECT_FLOAT_EQ(TGlobal::ambient_green, 96 / 255.0f);
  EXPECT_FLOAT_EQ(TGlobal::ambient_blue, 128 / 255.0f);
  TGlobal::AmbientLight(255, 510, -255);  // not clamped
  EXPECT_FLOAT_EQ(TGlobal::ambient_red, 1.0f);
  EXPECT_FLOAT_EQ(TGlobal::ambient_green, 2.0f);
  EXPECT_FLOAT_EQ(TGlobal::ambient_blue, -1.0f);
  // 127.5 is half of 255, putting the fraction back to the 0.5 the first check expects.
  TGlobal::AmbientLight(127.5f, 127.5f, 127.5f);
}

// Hardware flags and the report work on the stored driver strings; each test puts the real
// driver's values back.
class HardwareInfoTest : public RenderTest {
protected:
  void TearDown() override {
    // Rereads the driver, replacing any strings a test wrote into THardwareInfo.
    THardwareInfo::GetInfo();
    RenderTest::TearDown();
  }
};

TEST_F(HardwareInfoTest, GetInfoReadsTheDriver) {
  THardwareInfo::GetInfo();
  EXPECT_EQ(THardwareInfo::vendor, reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
  EXPECT_EQ(THardwareInfo::version, reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  EXPECT_EQ(THardwareInfo::max_texture_size, Integer(GL_MAX_TEXTURE_SIZE));
  EXPECT_EQ(THardwareInfo::max_lights, Integer(GL_MAX_LIGHTS));
  EXPECT_EQ(THardwareInfo::vbo_support, GLEW_ARB_vertex_buffer_object ? 1 : 0);
}

TEST_F(HardwareInfoTest, FlagsAreSubstringMatches) {
  // The trailing X shows matching has no word boundary: the vertex buffer name still counts as
  // present, and the multitexture flag stays 0 because no name for it appears.
  THardwareInfo::extensions = "GL_ARB_vertex_buffer_objectX GL_ARB_texture_env_combine";
  THardwareInfo::ReadExtensionFlags();
  EXPECT_EQ(THardwareInfo::vbo_support, 1);
  EXPECT_EQ(THardwareInfo::env_combine_support, 1);  // the ARB name stands in for the EXT one
  EXPECT_EQ(THardwareInfo::multitexture_support, 0);
}

TEST_F(HardwareInfoTest, ShaderObjectsNeedBothShaderStages) {
  // The vertex stage alone sets its own flag but not the combined shader flag, which needs the
  // fragment stage as well.
  THardwareInfo::extensions = "GL_ARB_shader_objects GL_ARB_vertex_shader ";
  THardwareInfo::ReadExtensionFlags();
  EXPECT_EQ(THardwareInfo::vertex_shader_support, 1);
  EXPECT_EQ(THardwareInfo::shader_support, 0);

  THardwareInfo::extensions = "GL_ARB_shader_objects GL_ARB_vertex_shader GL_ARB_fragment_shader";
  THardwareInfo::ReadExtensionFlags();
  EXPECT_EQ(THardwareInfo::shader_support, 1);
}

// An extension is listed only when a blank follows it: "GL_one GL_two" lists GL_one alone because
// GL_two ends the string, a trailing blank adds GL_two, and an empty string lists none.
TEST_F(HardwareInfoTest, ReportListsOnlyNamesEndedByABlank) {
  THardwareInfo::vendor = "Acme";
  THardwareInfo::renderer = "Rasteriser";
  THardwareInfo::version = "1.5";
  THardwareInfo::max_texture_units = 4;
  THardwareInfo::max_texture_size = 2048;
  THardwareInfo::max_lights = 8;
  THardwareInfo::extensions = "GL_one GL_two";
  const std::vector<std::string> head{"Tarvik Hardwareinfo:",
                                      "",
                                      "Vendor:         Acme",
                                      "Renderer:       Rasteriser",
                                      "OpenGL-Version: 1.5",
                                      "",
                                      "Max Texture Units: 4",
                                      "Max Texture Size:  2048",
                                      "Max Lights:        8",
                                      "",
                                      "OpenGL Extensions:"};
  std::vector<std::string> expected = head;
  expected.insert(expected.end(), {"GL_one", "", "- Ready -"});
  EXPECT_EQ(THardwareInfo::ReportLines(), expected);

  THardwareInfo::extensions = "GL_one GL_two ";
  expected = head;
  expected.insert(expected.end(), {"GL_one", "GL_two", "", "- Ready -"});
  EXPECT_EQ(THardwareInfo::ReportLines(), expected);

  THardwareInfo::extensions = "";
  expected = head;
  expected.insert(expected.end(), {"", "- Ready -"});
  EXPECT_EQ(THardwareInfo::ReportLines(), expected);
}

TEST_F(HardwareInfoTest, DisplayInfoWritesTheReportFileWithCrLf) {
  THardwareInfo::extensions = "GL_one ";
  const TempDir dir;
  const std::filesystem::path previous = std::filesystem::current_path();
  // DisplayInfo writes its file into the current directory, so the directory is switched to the
  // temporary one and restored right after the call.
  std::filesystem::current_path(dir.Path());
  THardwareInfo::DisplayInfo(1);
  std::filesystem::current_path(previous);

  std::ifstream in(dir.Path() / "TarvikLog.txt", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string expected;
  // Every report line, the last one included, ends with CR LF.
  for (const std::string& line : THardwareInfo::ReportLines()) expected += line + "\r\n";
  EXPECT_EQ(text, expected);
  // "Tarvik Hardwareinfo:" is 20 characters, plus CR LF makes 22.
  EXPECT_EQ(text.substr(0, 22), "Tarvik Hardwareinfo:\r\n");
}
