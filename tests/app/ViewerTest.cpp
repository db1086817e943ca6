#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/Viewer.h"
#include "bsp/TBSP.h"
#include "engine/api/tarvik.h"
#include "engine/render/TCamera.h"
#include "engine/render/TGlobal.h"
#include "platform/Pixmap.h"
#include "platform/TextLayer.h"
#include "tests/support/TempDir.h"
#include "tools/bspgen/Landscape.h"
#include "tools/bspgen/PakWriter.h"
#include "tools/bspgen/TexturedLevel.h"
#include "bsp/MapArchive.h"
#include "bsp/TexturedMap.h"
#include "platform/BinaryStream.h"
#include "platform/GameArchives.h"

namespace {

// The viewer on the demo level in a hidden window. Every test opens graphics anew, so the
// entities of the previous one, whose GL objects belonged to the old window, are freed first.
class ViewerTest : public testing::Test {
protected:
  static void SetUpTestSuite() {
    level = std::make_unique<TempDir>();
    level_path = level->Write("demo.bsp", Landscape::Generate(Landscape::DemoSettings()).Write());
    textured_path = level->Write("game/demo.pk3", PakWriter::Write(TexturedLevel::Entries(Landscape::DemoSettings(), "demo"))) +
                    ":maps/demo.bsp";
  }
  static void TearDownTestSuite() { level.reset(); }

  void TearDown() override {
    while (!TEntity::entity_list.empty()) FreeEntity(TEntity::entity_list.front());
  }

  // Opens the viewer's window, loads the demo level and sets up the viewer's scene; with the
  // textured option the level comes from its archive, textured from the archive's folder.
  std::unique_ptr<Viewer> StartViewer(const ViewerOptions& options, std::string path = {}) {
    TGlobal::window_shown = false;
    auto viewer = std::make_unique<Viewer>(options);
    EXPECT_TRUE(viewer->Open());
    map = std::make_unique<TBSP>();
    map->BSP_TextureExcludes = {"sky", "common", "skies", "haze", "siwa_water", "sun"};
    if (path.empty()) path = options.textured ? textured_path : level_path;
    // A textured map of an earlier run names meshes freed since.
    textured.reset();
    std::unique_ptr<BinaryStream> bytes;
    testing::internal::CaptureStdout();
    map->LoadBSP(path, bytes);
    if (options.textured) {
      std::vector<std::string> problems;
      auto archives = GameArchives::OpenFolder(MapArchive::GameFolder(path), problems);
      textured = std::make_unique<TexturedMap>();
      textured->ReadShaders(*archives);
      textured->Prepare(*map, path, *bytes, *archives);
      textured->Build(*map, true);
    }
    testing::internal::GetCapturedStdout();
    viewer->SetUpScene(*map, textured.get());
    return viewer;
  }

  // Runs a few frames in `mode` and returns the screenshot of the last one.
  std::unique_ptr<Pixmap> Screenshot(int mode, std::unique_ptr<Viewer>* kept = nullptr) {
    ViewerOptions options;
    options.frames = 3;
    options.textured = mode == RenderModes::TEXTURED;
    options.mode_given = true;
    options.mode = mode;
    options.screenshot = (level->Path() / ("mode" + std::to_string(mode) + ".png")).string();
    auto viewer = StartViewer(options);
    viewer->Run();
    if (kept) *kept = std::move(viewer);
    std::string error;
    auto image = LoadPixmap(*options.screenshot, 1 << 14, error);
    EXPECT_TRUE(image) << error;
    return image;
  }

  static SDL_Event KeyEvent(Uint32 type, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.keysym.scancode = scancode;
    return event;
  }
  static void Push(Uint32 type, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
    SDL_Event event = KeyEvent(type, scancode);
    SDL_PushEvent(&event);
  }

  struct Rgb {
    int r, g, b;
  };

  static Rgb PixelAt(const Pixmap& image, int x, int y) {
    const uint8_t* pixel = image.Row(y) + x * Pixmap::BYTES_PER_PIXEL;
    return {pixel[0], pixel[1], pixel[2]};
  }

  static inline std::unique_ptr<TempDir> level;
  static inline std::string level_path;
  static inline std::string textured_path;
  std::unique_ptr<TBSP> map;
  std::unique_ptr<TexturedMap> textured;
};

}  // namespace

TEST_F(ViewerTest, EndsOnEscapeOrACloseRequestOrAfterItsFrames) {
  ViewerOptions options;
  options.frames = 2;
  auto viewer = StartViewer(options);
  Push(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
  viewer->Run();
  Push(SDL_QUIT);
  viewer->Run();
  viewer->Run();
  SUCCEED();
}

// A run of one frame shows the level: its camera is on the orbit from the start.
TEST_F(ViewerTest, TheFirstFrameShowsTheLevel) {
  ViewerOptions options;
  options.frames = 1;
  options.mode = 0;
  options.screenshot = (level->Path() / "first.png").string();
  StartViewer(options)->Run();
  std::string error;
  auto image = LoadPixmap(*options.screenshot, 1 << 14, error);
  ASSERT_TRUE(image) << error;
  int lit = 0, all = 0;
  for (int y = 0; y < image->Height(); y += 8) {
    for (int x = 0; x < image->Width(); x += 8, ++all) {
      const Rgb pixel = PixelAt(*image, x, y);
      if (pixel.r + pixel.g + pixel.b > 30) ++lit;
    }
  }
  EXPECT_GT(lit, all / 2) << lit << " of " << all << " pixels show something";
}

TEST_F(ViewerTest, MarkersShowTheirColoursWhereTheCameraProjectsThem) {
  std::unique_ptr<Viewer> viewer;
  auto image = Screenshot(0, &viewer);
  ASSERT_TRUE(image);
  int seen = 0, matching = 0;
  for (const auto& [marker, entity] : viewer->Markers()) {
    CameraProject(viewer->Camera(), EntityX(marker, 1), EntityY(marker, 1), EntityZ(marker, 1));
    int x = static_cast<int>(ProjectedX()), y = static_cast<int>(ProjectedY());
    if (x < 0 || y < 0 || x >= image->Width() || y >= image->Height()) continue;
    ++seen;
    Rgb pixel = PixelAt(*image, x, y);
    TBrush* brush = marker->brush.get();
    Rgb colour{static_cast<int>(brush->red * 255), static_cast<int>(brush->green * 255), static_cast<int>(brush->blue * 255)};
    if (std::abs(pixel.r - colour.r) < 8 && std::abs(pixel.g - colour.g) < 8 && std::abs(pixel.b - colour.b) < 8) ++matching;
  }
  // A few may hide behind a house or a tree.
  EXPECT_GT(seen, 20);
  EXPECT_GE(matching, seen * 9 / 10) << matching << " of " << seen << " markers show their colour";
}

TEST_F(ViewerTest, EveryRenderModeLooksDifferentAndModeTwoShowsTheTint) {
  std::unique_ptr<Pixmap> shots[3];
  for (int mode = 0; mode < 3; ++mode) {
    shots[mode] = Screenshot(mode);
    ASSERT_TRUE(shots[mode]);
    TearDown();
  }
  auto differing_share = [](const Pixmap& a, const Pixmap& b) {
    int differing = 0;
    for (int y = 0; y < a.Height(); y += 4) {
      for (int x = 0; x < a.Width(); x += 4) {
        Rgb p = PixelAt(a, x, y), q = PixelAt(b, x, y);
        if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24) ++differing;
      }
    }
    return differing / static_cast<double>((a.Height() / 4) * (a.Width() / 4));
  };
  EXPECT_GT(differing_share(*shots[0], *shots[1]), 0.2);
  EXPECT_GT(differing_share(*shots[0], *shots[2]), 0.2);
  EXPECT_GT(differing_share(*shots[1], *shots[2]), 0.2);

  // The ground below the middle of the picture: earth tones when solid, the blue-grey tint
  // (128, 144, 160) when translucent.
  auto mean = [](const Pixmap& image) {
    Rgb sum{0, 0, 0};
    for (int y = 750; y < 850; ++y) {
      for (int x = 910; x < 1010; ++x) {
        Rgb p = PixelAt(image, x, y);
        sum.r += p.r, sum.g += p.g, sum.b += p.b;
      }
    }
    return sum;
  };
  Rgb solid = mean(*shots[0]), tinted = mean(*shots[2]);
  EXPECT_GT(solid.r, solid.b);
  EXPECT_GT(tinted.b, tinted.g);
  EXPECT_GT(tinted.g, tinted.r);
  EXPECT_GT(tinted.r, 0);
}

TEST_F(ViewerTest, RightButtonCyclesTheModesAndTheHighestDigitSetsTheZoom) {
  // A tick queued before the input would take the first frame; the input counts on the second.
  ViewerOptions options;
  options.frames = 2;
  auto viewer = StartViewer(options);
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_RIGHT;
  // Added at once, so that the timer cannot queue a tick between them: two presses within one
  // tick advance one step, and of two digits the highest sets the zoom.
  SDL_Event input[] = {click, click, KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_7), KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_3)};
  ASSERT_EQ(SDL_PeepEvents(input, 4, SDL_ADDEVENT, 0, 0), 4);
  viewer->Run();
  EXPECT_EQ(viewer->RenderMode(), 0);
  EXPECT_EQ(viewer->ZoomPreset(), 7.0f);
}

TEST_F(ViewerTest, TheTexturedModeComesFirstInTheCycle) {
  std::string error_text;
  ViewerOptions options;
  ASSERT_TRUE(options.Parse({"--textured", "--frames", "2"}, error_text));
  auto viewer = StartViewer(options);
  EXPECT_EQ(viewer->RenderMode(), RenderModes::TEXTURED);
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_RIGHT;
  SDL_PushEvent(&click);
  viewer->Run();
  EXPECT_EQ(viewer->RenderMode(), 0);
}

// The same view textured and in class colours: most of the level's pixels differ, and the
// far inner walls of the sky box, which the other modes leave out, show in the sky's colour.
TEST_F(ViewerTest, TheTexturedModeDrawsTheTexturesAndTheSky) {
  auto solid = Screenshot(0);
  auto textured_shot = Screenshot(RenderModes::TEXTURED);
  ASSERT_TRUE(solid && textured_shot);
  int drawn = 0, different = 0;
  for (int y = 0; y < solid->Height(); y += 8) {
    for (int x = 0; x < solid->Width(); x += 8) {
      Rgb a = PixelAt(*solid, x, y), b = PixelAt(*textured_shot, x, y);
      if (a.r + a.g + a.b == 0 && b.r + b.g + b.b == 0) continue;
      ++drawn;
      if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24) ++different;
    }
  }
  EXPECT_GT(different, drawn * 3 / 4) << different << " of " << drawn;
  // Above the far edge of the ground, where mode 0 shows the black clear colour.
  Rgb sky = PixelAt(*textured_shot, textured_shot->Width() / 2, textured_shot->Height() / 6);
  EXPECT_EQ(PixelAt(*solid, solid->Width() / 2, solid->Height() / 6).r, 0);
  EXPECT_GT(sky.b, sky.r);
  EXPECT_GT(sky.b, 150);
}

TEST_F(ViewerTest, TheOverlayWritesOverTheTopLeftAndKeyIToggles) {
  // White text over the level: the map and its markers have no pure white there.
  auto white_pixels = [](const Pixmap& image) {
    int white = 0;
    for (int y = 0; y < 160; ++y) {
      for (int x = 0; x < 320; ++x) {
        Rgb p = PixelAt(image, x, y);
        if (p.r > 240 && p.g > 240 && p.b > 240) ++white;
      }
    }
    return white;
  };
  for (bool press_i : {false, true}) {
    ViewerOptions options;
    options.frames = 2;
    options.overlay = true;
    options.screenshot = (level->Path() / "overlay.png").string();
    auto viewer = StartViewer(options);
    // Read by the second tick at the latest.
    if (press_i) Push(SDL_KEYDOWN, SDL_SCANCODE_I);
    viewer->Run();
    EXPECT_EQ(viewer->OverlayShown(), !press_i);
    std::string error;
    auto image = LoadPixmap(*options.screenshot, 1 << 14, error);
    ASSERT_TRUE(image) << error;
    if (press_i) {
      EXPECT_EQ(white_pixels(*image), 0);
    } else {
      EXPECT_GT(white_pixels(*image), 300);
    }
    TearDown();
  }
}

TEST_F(ViewerTest, TheOverlayNamesWhatIsUnderThePointer) {
  // Where the demo level's markers stand on the third frame, with the keys of their blocks. A
  // house hides the blue flag where the map is drawn solid, and only there; a checkpoint's flag
  // names the checkpoint. Where no marker is, the face of the map drawn there is named, in
  // every mode, with how the textured mode draws it.
  const struct {
    int mode, x, y;
    std::vector<std::string> lines;  // in a row
  } cases[] = {
      {2, 880, 528, {"Pointer: func_constructible \"bridge_build\" at 410 -403 120", "  targetname \"bridge_build\""}},
      {0, 956, 698, {"Pointer: team_WOLF_objective at 0 848 229", "  description \"Village Square\"", "  origin \"0 848 229\""}},
      {1, 1255, 522, {"Pointer: team_WOLF_checkpoint at -1229 342 221"}},
      {2, 248, 568, {"Pointer: team_CTF_blueflag at 3328 66 198"}},
      {0, 248, 568, {"Pointer: face 276, textures/village/wall_plaster"}},
      {3, 248, 568, {"Pointer: face 276, textures/village/wall_plaster"}},
      {5, 248, 568, {"Pointer: face 276, textures/village/wall_plaster", "  shader of scripts/generated.shader, image textures/village/plaster.jpg"}},
      {0, 960, 100, {"Pointer: no marker"}},
  };
  for (const auto& c : cases) {
    ViewerOptions options;
    options.frames = 3;
    options.overlay = true;
    options.mode = c.mode;
    options.textured = c.mode == RenderModes::TEXTURED;
    options.mouse_x = c.x;
    options.mouse_y = c.y;
    auto viewer = StartViewer(options);
    viewer->Run();
    const auto lines = InfoOverlay::Lines(viewer->OverlayFacts());
    const auto found = std::search(lines.begin(), lines.end(), c.lines.begin(), c.lines.end());
    EXPECT_NE(found, lines.end()) << c.lines[0] << " at " << c.x << "," << c.y << " in mode " << c.mode << ":\n"
                                  << testing::PrintToString(lines);
    TearDown();
  }
}

namespace {

int WheelEvent(int notches) {
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = notches;
  wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  return SDL_PushEvent(&wheel);
}

}  // namespace

TEST_F(ViewerTest, TheCamerasFollowTheWindowSize) {
  ViewerOptions options;
  options.frames = 1;
  options.width = 800;
  options.height = 500;
  options.view = ViewerOptions::View::TOP;
  auto viewer = StartViewer(options);
  TCamera* camera = viewer->Camera();
  EXPECT_EQ(camera->vwidth, 800);
  EXPECT_EQ(camera->vheight, 500);
  const float scale = viewer->TopDown().UnitsPerPixel();

  viewer->Resize(640, 400);
  EXPECT_EQ(TGlobal::graphics_width, 640);
  EXPECT_EQ(TGlobal::graphics_height, 400);
  EXPECT_EQ(camera->vwidth, 640);
  EXPECT_EQ(camera->vheight, 400);
  EXPECT_EQ(camera->vy, 0);
  // The next tick finds the window still 800 x 500 and follows it; the top-down view keeps
  // its scale, so the whole window shows the level at the same size.
  viewer->Run();
  EXPECT_EQ(TGlobal::graphics_width, 800);
  EXPECT_EQ(camera->vwidth, 800);
  EXPECT_EQ(camera->vheight, 500);
  EXPECT_EQ(viewer->TopDown().UnitsPerPixel(), scale);
  // The orthographic half-width is range_near / zoom: 400 pixels of the view's scale.
  EXPECT_NEAR(camera->range_near / camera->zoom, 400 * scale, scale);
}

TEST_F(ViewerTest, TheOverviewShowsEveryKindOfMarkerInItsColour) {
  ViewerOptions options;
  options.width = 960;
  options.height = 600;
  auto viewer = StartViewer(options);
  const std::string path = (level->Path() / "overview.png").string();
  std::string error;
  ASSERT_TRUE(viewer->WriteOverview(path, error)) << error;
  auto image = LoadPixmap(path, 1 << 14, error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(image->Width(), 960);
  EXPECT_EQ(image->Height(), 600);
  const auto legend = viewer->AllMarkers().Legend();
  ASSERT_GE(legend.size(), 7u);
  // Outside the legend, every kind of marker the legend names shows on the map. Full-bright
  // boxes are lit on top of their colour, which brightens channels that are not 0 or 255.
  auto shows = [](int pixel, int colour) { return pixel >= colour - 6 && pixel <= std::min(255, 2 * colour + 6); };
  for (const auto& entry : legend) {
    const MarkerGroups::Look& look = MarkerGroups::LookOf(entry.group);
    int found = 0;
    for (int y = 0; y < image->Height(); ++y) {
      for (int x = y < 180 ? 360 : 0; x < image->Width(); ++x) {
        Rgb p = PixelAt(*image, x, y);
        if (shows(p.r, look.red) && shows(p.g, look.green) && shows(p.b, look.blue)) ++found;
      }
    }
    EXPECT_GE(found, 4) << look.legend;
  }
}

TEST_F(ViewerTest, FliesFromWhereTheOrbitIsAndBack) {
  ViewerOptions options;
  options.frames = 12;
  options.mode = 0;
  options.presses = {{KEY_F, 2}};
  options.held_keys = {KEY_W};
  auto viewer = StartViewer(options);
  viewer->Run();
  ASSERT_EQ(viewer->CurrentView(), ViewerOptions::View::FLY);
  TCamera* camera = viewer->Camera();
  // Started on the orbit (x near 0, at the orbit's height) and flew towards the middle.
  const float orbit_z = 1.5f * 3072 * 6144 / 8192;
  EXPECT_LT(EntityZ(camera, 1), orbit_z - 5 * viewer->Fly().Speed() / 60);
  EXPECT_GT(EntityZ(camera, 1), 0);
  Push(SDL_KEYDOWN, SDL_SCANCODE_F);
  viewer->Run();
  viewer->Run();
  EXPECT_EQ(viewer->CurrentView(), ViewerOptions::View::ORBIT);
  EXPECT_NEAR(EntityY(camera, 1), 3072, 1);
}

TEST_F(ViewerTest, FlyingIntoTheGroundStopsAtItWithCollisions) {
  float lowest[2] = {};
  for (bool collide : {false, true}) {
    ViewerOptions options;
    options.frames = 30;
    options.mode = 0;
    options.view = ViewerOptions::View::FLY;
    // Straight at the middle of the level, which the orbit looks at, and on through the ground.
    options.held_keys = {KEY_W, KEY_SHIFT};
    if (collide) options.presses = {{KEY_C, 1}};
    auto viewer = StartViewer(options);
    WheelEvent(8);  // six times as fast
    viewer->Run();
    EXPECT_EQ(viewer->Fly().Collisions(), collide);
    lowest[collide] = EntityY(viewer->Camera(), 1);
    TearDown();
  }
  EXPECT_LT(lowest[0], -500);
  EXPECT_GT(lowest[1], 0);
}

TEST_F(ViewerTest, TheWheelZoomsOutUntilTheLevelFitsAndHomeFramesIt) {
  ViewerOptions options;
  options.frames = 2;
  auto viewer = StartViewer(options);
  WheelEvent(-40);
  viewer->Run();
  EXPECT_FLOAT_EQ(viewer->ZoomPreset(), viewer->MinimumZoom());
  EXPECT_LT(viewer->MinimumZoom(), viewer->FittingZoom());
  EXPECT_LT(viewer->FittingZoom(), 1.0f);
  // Out along the orbit, not wider: the camera keeps 90 degrees across.
  EXPECT_EQ(viewer->Camera()->zoom, 1.0f);
  EXPECT_GT(EntityY(viewer->Camera(), 1), 3072 / viewer->FittingZoom());
  // A tick queued before the input takes the next frame; the input counts on the one after.
  Push(SDL_KEYDOWN, SDL_SCANCODE_HOME);
  viewer->Run();
  viewer->Run();
  EXPECT_TRUE(viewer->Framed());
  // Framed more closely than the sphere around the level would be.
  EXPECT_GT(viewer->ZoomPreset(), viewer->FittingZoom());
  WheelEvent(40);
  viewer->Run();
  viewer->Run();
  EXPECT_FLOAT_EQ(viewer->ZoomPreset(), Viewer::MAX_ZOOM);
}

// On a level sixteen times longer than wide, the orbit's ends lie many times farther from the
// middle than its sides: framed, the level fills the view as the orbit turns, and a zoom key
// puts the camera back on the orbit itself, here too near to see all of it.
TEST_F(ViewerTest, HomeKeepsALongLevelFramedWhereverTheOrbitIs) {
  Landscape::Settings long_level = Landscape::DemoSettings();
  long_level.half_x = 8192;
  long_level.half_y = 512;
  const std::string path = level->Write("long.bsp", Landscape::Generate(long_level).Write());
  ViewerOptions options;
  options.width = 320;
  options.height = 200;
  options.frames = 1;
  options.presses = {{KEY_HOME, 1}};
  auto viewer = StartViewer(options, path);
  viewer->Run();
  ASSERT_TRUE(viewer->Framed());
  TCamera* camera = viewer->Camera();
  // Every corner of the level's box in the view, and the farthest within a fifth of its edge.
  const LevelFraming box(*map);
  auto fills_the_view = [&] {
    float widest = 0;
    for (int corner = 0; corner < 8; ++corner) {
      CameraProject(camera, corner & 1 ? box.max_x : box.min_x, corner & 2 ? box.max_y : box.min_y,
                    corner & 4 ? box.max_z : box.min_z);
      const float x = ProjectedX() / 320, y = ProjectedY() / 200;
      if (x < 0 || x > 1 || y < 0 || y > 1) return false;
      widest = std::max({widest, std::fabs(2 * x - 1), std::fabs(2 * y - 1)});
    }
    return widest > 0.8f;
  };
  EXPECT_TRUE(fills_the_view());
  // 0.2 degrees a tick: 24 degrees along the ellipse, from the level's side towards its end.
  for (int tick = 0; tick < 120; ++tick) {
    viewer->Run();
    ASSERT_TRUE(fills_the_view()) << tick;
  }
  EXPECT_EQ(camera->zoom, 1.0f);
  Push(SDL_KEYDOWN, SDL_SCANCODE_1);
  viewer->Run();
  viewer->Run();
  EXPECT_FALSE(viewer->Framed());
  EXPECT_FLOAT_EQ(viewer->ZoomPreset(), 1.0f);
  EXPECT_FALSE(fills_the_view());
}

TEST_F(ViewerTest, TheEntityListFliesToTheChosenEntityAndMakesItsMarkerBlink) {
  ViewerOptions options;
  options.frames = 4 + FlyCamera::FLIGHT_TICKS;
  options.mode = 0;
  options.presses = {{KEY_TAB, 1}, {KEY_DOWN, 2}, {KEY_ENTER, 3}};
  auto viewer = StartViewer(options);
  viewer->Run();
  const EntityList* list = viewer->List();
  ASSERT_TRUE(list);
  const int chosen = list->SelectedEntity();
  ASSERT_GE(chosen, 0);
  EXPECT_EQ(list->Rows()[0].entity, -1);  // a class heading first
  EXPECT_EQ(viewer->CurrentView(), ViewerOptions::View::FLY);
  EXPECT_EQ(viewer->AllMarkers().Highlighted(), chosen);
  // The camera stopped a few hundred units from the entity's marker, looking at it.
  for (const auto& marker : viewer->AllMarkers().All()) {
    if (marker.entity != chosen) continue;
    EXPECT_LT(EntityDistance(viewer->Camera(), marker.mesh), 600);
    EXPECT_GT(EntityInView(marker.mesh, viewer->Camera()), 0);
    EXPECT_FALSE(Hidden(marker.mesh));
  }
  // The panel holds its header and every row inside the window, and a click on a row finds it.
  const auto [left, panel] = list->Panel(1920);
  EXPECT_GE(left, 0);
  EXPECT_LE(left + panel, 1920 - EntityList::MARGIN);
  EXPECT_LE(EntityList::INDENT + TextLayer::TextWidth(EntityList::HEADER), panel);
  for (const auto& row : list->Rows()) EXPECT_LE(EntityList::INDENT + TextLayer::TextWidth(row.text), panel);
  EXPECT_EQ(list->RowAt(left + panel - 1, EntityList::MARGIN + EntityList::ROW + 1, 1920, 1200), list->ShownRows(1200).first);
}

TEST_F(ViewerTest, TheExtraModesLookDifferentFromTheStandardOnes) {
  auto differing_share = [](const Pixmap& a, const Pixmap& b) {
    int differing = 0, total = 0;
    for (int y = 0; y < a.Height(); y += 4) {
      for (int x = 0; x < a.Width(); x += 4, ++total) {
        Rgb p = PixelAt(a, x, y), q = PixelAt(b, x, y);
        if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24) ++differing;
      }
    }
    return differing / static_cast<double>(total);
  };
  std::unique_ptr<Pixmap> shots[5];
  for (int mode : {0, 1, 3, 4}) {
    shots[mode] = Screenshot(mode);
    ASSERT_TRUE(shots[mode]);
    TearDown();
  }
  EXPECT_GT(differing_share(*shots[0], *shots[3]), 0.2);
  EXPECT_GT(differing_share(*shots[1], *shots[4]), 0.05);
}
