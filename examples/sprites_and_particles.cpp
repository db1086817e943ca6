// Sprites and a batch of particles. Three sprites: a crate picture that always faces the camera
// and rolls, an orange glow added onto what lies behind it, and a crate picture in free mode
// that turns like any other entity. A fountain throws 300 sparks, all members of one batch that
// is drawn with a single draw call; each spark rises, falls back and starts again.
//
//   example_sprites_and_particles
#include <cstdio>
#include <random>
#include <vector>

#include "engine/api/tarvik.h"
#include "support/ExampleFiles.h"

namespace {

constexpr int FREE_SPRITE = 2;  // view mode: the sprite keeps its own orientation
constexpr int SPARKS = 300;
constexpr float GRAVITY = 0.012f;  // units per tick, per tick

struct Spark {
  TBatchSprite* sprite;
  float x, y, z;
  float vx, vy, vz;
};

// Back at the fountain's mouth with a new throw, up and a little sideways.
void Launch(Spark& spark, std::mt19937& random) {
  std::uniform_real_distribution<float> side(-0.06f, 0.06f), up(0.25f, 0.35f);
  spark.x = 0, spark.y = 1.2f, spark.z = 0;
  spark.vx = side(random), spark.vy = up(random), spark.vz = side(random);
}

void Move(Spark& spark, std::mt19937& random) {
  spark.vy -= GRAVITY;
  spark.x += spark.vx, spark.y += spark.vy, spark.z += spark.vz;
  if (spark.y < 0) Launch(spark, random);
  PositionEntity(spark.sprite, spark.x, spark.y, spark.z, 0);
}

}  // namespace

int main() {
  const std::string crate_image = ExampleFile("crate.png");
  const std::string spark_image = ExampleFile("spark.png");
  Graphics3D(800, 600, 0, 2, 60, -1);
  AppTitle("Sprites and particles");

  TCamera* camera = CreateCamera(nullptr);
  PositionEntity(camera, 0, 4, -10, 0);
  RotateEntity(camera, 10, 0, 0, 0);
  CameraClsColor(camera, 16, 20, 40);
  TLight* light = CreateLight(LIGHT_DIRECTIONAL, nullptr);
  RotateEntity(light, 50, 20, 0, 0);

  TMesh* ground = CreateCube(nullptr);
  ScaleEntity(ground, 10, 0.1f, 10, 0);
  PositionEntity(ground, 0, -0.1f, 0, 0);
  EntityColor(ground, 70, 90, 70);
  TMesh* fountain = CreateCylinder(16, 1, nullptr);
  ScaleEntity(fountain, 0.6f, 0.6f, 0.6f, 0);
  PositionEntity(fountain, 0, 0.6f, 0, 0);

  // A sprite loaded with a colour-only texture is drawn additively; brighter where it overlaps.
  TSprite* rolling = LoadSprite(crate_image, TEXTURE_COLOUR, nullptr);
  EntityBlend(rolling, BLEND_ALPHA);  // but a crate should hide what lies behind it
  ScaleSprite(rolling, 1.2f, 1.2f);
  PositionEntity(rolling, -4, 3.5f, 1, 0);
  TSprite* glow = LoadSprite(spark_image, TEXTURE_COLOUR, nullptr);
  EntityColor(glow, 255, 160, 40);
  ScaleSprite(glow, 3, 3);
  PositionEntity(glow, 4, 3.5f, 1, 0);
  TSprite* free = LoadSprite(crate_image, TEXTURE_COLOUR, nullptr);
  EntityBlend(free, BLEND_ALPHA);
  SpriteViewMode(free, FREE_SPRITE);
  PositionEntity(free, 0, 6.5f, 3, 0);

  // The batch gets its texture first; every batch sprite made afterwards joins it.
  LoadBatchTexture(spark_image, TEXTURE_COLOUR, 1);
  std::mt19937 random(7);
  std::vector<Spark> sparks(SPARKS);
  for (int i = 0; i < SPARKS; ++i) {
    Spark& spark = sparks[i];
    spark.sprite = CreateBatchSprite(nullptr);
    ScaleSprite(spark.sprite, 0.18f, 0.18f);
    EntityColor(spark.sprite, 255, static_cast<float>(120 + i % 120), 40);
    // Spread over one throw's flight, so that the fountain is full from the first frame.
    Launch(spark, random);
    for (int step = i % 50; step > 0; --step) Move(spark, random);
  }

  // Everything moves once a tick of a 60 Hz timer, so at the same speed on any machine.
  TTimer* timer = CreateTimer(60);
  float roll = 0;
  while (!KeyHit(KEY_ESCAPE) && !AppTerminate()) {
    for (int ticks = WaitTimer(timer); ticks > 0; --ticks) {
      roll += 2;
      TurnEntity(free, 0, 1.5f, 0, 0);
      for (Spark& spark : sparks) Move(spark, random);
    }
    RotateSprite(rolling, roll);
    RenderWorld();
    Flip(0);
  }
  FreeTimer(timer);
  // No window, or a scripted run's screenshot not written (see hello_window.cpp).
  if (!GraphicsError().empty()) {
    std::fprintf(stderr, "%s\n", GraphicsError().c_str());
    return 1;
  }
  return 0;
}
