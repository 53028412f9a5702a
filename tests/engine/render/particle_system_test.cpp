// Particle systems: the count over time with a fixed seed (rate x time, the cap, the
// end of the duration, auto-removal), the motion modes, position types drawn through
// real GL, textures from files and embedded data, and descriptions that cannot be read.
#include "engine/platform/file_utils.h"
#include "engine/render/particle_system_quad.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/render/particle_config.h"
#include "engine/render/texture_cache.h"
#include "tests/engine/render/gl_test.h"

namespace engine::testing {
namespace {

// The colour GLTest clears the frame to: a pixel that matches it had nothing visible drawn on it.
constexpr Color4B kBlack{0, 0, 0, 255};

// Packs three bytes into 24 bits and writes them as four 6-bit characters, with '=' for those that
// have no input byte behind them. The single byte 0x4D gives 19 and 16, so "TQ==".
std::string base64(const std::vector<uint8_t>& bytes) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t v = static_cast<uint32_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<uint32_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) v |= bytes[i + 2];
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? alphabet[(v >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? alphabet[v & 63] : '=';
  }
  return out;
}

std::vector<uint8_t> gzip(const std::vector<uint8_t>& bytes) {
  z_stream s{};
  // The window of 15 bits is the largest, and adding 16 makes zlib write a gzip header and trailer
  // in place of its own.
  deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // The buffer is sized for the worst case, so the single deflate call with Z_FINISH can take all
  // the input and end the stream without a loop.
  std::vector<uint8_t> out(deflateBound(&s, bytes.size()) + 32);
  // zlib declares next_in without const but does not write through it.
  s.next_in = const_cast<Bytef*>(bytes.data());
  s.avail_in = static_cast<uInt>(bytes.size());
  s.next_out = out.data();
  s.avail_out = static_cast<uInt>(out.size());
  deflate(&s, Z_FINISH);
  // Cuts the buffer from the worst case to the bytes really written.
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

// A particle-designer property list of the given keys (numbers as <real>, text as <string>).
std::string plist(const std::map<std::string, std::string>& keys) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
  for (const auto& [key, value] : keys) {
    // Only the characters are looked at: "1e300" and "-3e7" count as numbers, while "nan" and an
    // empty value go out as <string>. Values are written without XML escaping, so they must not
    // contain & or <.
    bool isNumber = !value.empty() && value.find_first_not_of("-0123456789.e") == std::string::npos;
    text += "  <key>" + key + "</key><" + (isNumber ? "real" : "string") + ">" + value + "</" +
            (isNumber ? "real" : "string") + ">\n";
  }
  return text + "</dict>\n</plist>\n";
}

// A still emitter: particles of `size` points that stay where they are born, for a long life.
std::map<std::string, std::string> stillKeys(int total, float rate, float size) {
  // The blend factors 770 and 771 are GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA. Tests change or
  // remove single keys of the returned map before they pass it to plist().
  return {{"maxParticles", std::to_string(total)},
          {"emissionRate", std::to_string(rate)},
          {"particleLifespan", "100"},
          {"duration", "-1"},
          {"startParticleSize", std::to_string(size)},
          {"finishParticleSize", "-1"},
          {"startColorRed", "1"},
          {"startColorGreen", "1"},
          {"startColorBlue", "1"},
          {"startColorAlpha", "1"},
          {"finishColorRed", "1"},
          {"finishColorGreen", "1"},
          {"finishColorBlue", "1"},
          {"finishColorAlpha", "1"},
          {"speed", "0"},
          {"emitterType", "0"},
          {"blendFuncSource", "770"},
          {"blendFuncDestination", "771"}};
}

class ParticleTest : public GLTest {
 protected:
  std::string writeText(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before its
    // path is handed out.
    std::ofstream(tempDir() + name) << text;
    return tempDir() + name;
  }

  // An 8x8 PNG of one colour, as bytes.
  static std::vector<uint8_t> solidPng(Color4B color) {
    std::vector<uint8_t> px(8 * 8 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
      px[i] = color.r;
      px[i + 1] = color.g;
      px[i + 2] = color.b;
      px[i + 3] = color.a;
    }
    RefPtr<Image> image = Image::create();
    image->initWithRawData(px.data(), px.size(), 8, 8, PixelFormat::RGBA8888, false);
    std::vector<uint8_t> png;
    image->encodePng(&png);
    return png;
  }

  // A system that emits `rate` still particles a second for `duration` seconds.
  static ParticleSystemQuad* countingSystem(int total, float rate, float duration, float life) {
    // The system starts out in no scene: the caller adds it to one, or holds it in a RefPtr when
    // it must outlive its removal from the scene.
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(total);
    system->setEmissionRate(rate);
    system->setDuration(duration);
    system->setLife(life);
    system->setStartSize(4);
    system->setRandomSeed(7);
    return system;
  }
};

// Both systems emit at the same rate and no particle dies during the test, so only the total of 50
// or 20 can make their counts differ.
TEST_F(ParticleTest, CountFollowsRateTimesTimeUpToTheTotal) {
  Scene* scene = Scene::create();
  ParticleSystemQuad* steady = countingSystem(50, 10.0f, ParticleSystem::kDurationInfinity, 100);
  ParticleSystemQuad* capped = countingSystem(20, 10.0f, ParticleSystem::kDurationInfinity, 100);
  scene->addChild(steady);
  scene->addChild(capped);
  runScene(scene);  // the systems enter; their first update is the next frame
  struct Sample {
    int frames;  // frames of 1/60 s since entering
    size_t steady;
    size_t capped;
  };
  // At 10 a second a particle is born every 6 frames. Each sample lies 3 frames past a multiple of
  // 6, halfway between two births, so small rounding errors in the summed time cannot change a
  // count: 63 frames are 1.05 s, or 10.5 intervals, and give 10.
  const Sample samples[] = {{3, 0, 0},     {9, 1, 1},     {63, 10, 10},
                            {153, 25, 20}, {303, 50, 20}, {363, 50, 20}};
  int done = 0;
  for (const Sample& s : samples) {
    // The samples count frames from the start, so only the difference to the last one is stepped.
    stepFrames(s.frames - done);
    done = s.frames;
    SCOPED_TRACE(s.frames);
    EXPECT_EQ(steady->getParticleCount(), s.steady);
    EXPECT_EQ(capped->getParticleCount(), s.capped);
  }
  EXPECT_TRUE(steady->isActive());
  EXPECT_TRUE(capped->isFull());
}

// Two equal systems run side by side and differ only in auto-removal, so the kept one shows what
// the other's count should be until it leaves the scene.
TEST_F(ParticleTest, DurationEndsEmissionAndAutoRemoveTakesTheNodeAway) {
  Scene* scene = Scene::create();
  RefPtr<ParticleSystemQuad> kept = countingSystem(100, 10.0f, 3.0f, 2.0f);
  // The RefPtr keeps the system alive after the scene lets go of it, so its parent can still be
  // asked for.
  RefPtr<ParticleSystemQuad> removed = countingSystem(100, 10.0f, 3.0f, 2.0f);
  removed->setAutoRemoveOnFinish(true);
  scene->addChild(kept.get());
  scene->addChild(removed.get());
  runScene(scene);
  stepFrames(105);  // 1.75 s: 17 born, none dead yet
  EXPECT_EQ(kept->getParticleCount(), 17u);
  stepFrames(75);  // 3.0 s: born 30, the first 10 lived their 2 s
  EXPECT_TRUE(kept->isActive());
  EXPECT_EQ(kept->getParticleCount(), 20u);
  // The six extra frames keep the check clear of the exact moment the 3 s run out.
  stepFrames(6);  // past 3 s: emission has stopped
  EXPECT_FALSE(kept->isActive());
  EXPECT_FALSE(removed->isActive());
  size_t atStop = kept->getParticleCount();
  stepFrames(30);
  EXPECT_LT(kept->getParticleCount(), atStop);
  EXPECT_EQ(removed->getParticleCount(), kept->getParticleCount());
  // The end of emission alone does not remove the node; it stays until its last particle has died.
  EXPECT_EQ(removed->getParent(), scene);
  stepFrames(120);  // 5.1 s: the last, born at 3.0 s, has died
  EXPECT_EQ(kept->getParticleCount(), 0u);
  EXPECT_EQ(kept->getParent(), scene);
  EXPECT_EQ(removed->getParent(), nullptr);
  EXPECT_EQ(scene->getChildrenCount(), 1u);

  // A reset starts the kept one again from nothing.
  kept->resetSystem();
  EXPECT_TRUE(kept->isActive());
  // 33 frames are 0.55 s, again halfway between two births: 5.5 intervals give 5.
  stepFrames(33);
  EXPECT_EQ(kept->getParticleCount(), 5u);
  kept->stopSystem();
  stepFrames(30);
  EXPECT_EQ(kept->getParticleCount(), 5u);  // they live on, no new ones
  kept->startSystem();
  // Only 96 frames, 1.6 s, have passed since the reset, so none of the first five has reached its
  // 2 s and they are still counted.
  stepFrames(33);
  EXPECT_EQ(kept->getParticleCount(), 10u);  // the five and five new ones
}

// Each run builds a new scene and system with the same settings, so the seed is the only thing
// that can differ. Counts are taken every 10 frames over 2 s, and the x positions at the end.
TEST_F(ParticleTest, TheSameSeedGivesTheSameParticles) {
  auto run = [this](uint32_t seed) {
    Scene* scene = Scene::create();
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(200);
    system->setEmissionRate(60);
    system->setLife(1.0f);
    system->setLifeVar(0.8f);
    system->setSpeed(100);
    system->setSpeedVar(50);
    system->setAngleVar(180);
    system->setRandomSeed(seed);
    scene->addChild(system);
    runScene(scene);
    std::vector<size_t> counts;
    for (int i = 0; i < 12; ++i) {
      stepFrames(10);
      counts.push_back(system->getParticleCount());
    }
    std::vector<float> xs;
    for (const auto& p : system->getParticles())
      xs.push_back(p.pos.x);
    return std::make_pair(counts, xs);
  };
  auto first = run(42);
  auto again = run(42);
  auto other = run(43);
  EXPECT_EQ(first.first, again.first);
  // The floats are compared exactly, since equal random numbers and equal time steps must give
  // equal results.
  EXPECT_EQ(first.second, again.second);
  // Only the positions are compared for the other seed, because the counts of two seeds may happen
  // to agree.
  EXPECT_NE(first.second, other.second);
  // With varying lives the count climbs then settles below the total.
  EXPECT_GT(first.first.back(), 30u);
  // At 60 a second and a mean life of 1 s about 60 particles are alive at a time; the bounds of 30
  // and 110 leave room for chance and stay well under the total of 200.
  EXPECT_LT(first.first.back(), 110u);
}

// The high rates fill both systems in their first update, so after 60 frames each particle has
// moved for a full second. Gravity is checked against a sum over frames and not the smooth
// formula: the steps give -50.83, while g t^2 / 2 would give -50, outside the tolerance of 0.1.
TEST_F(ParticleTest, GravityAndRadiusModesMoveParticles) {
  Scene* scene = Scene::create();
  ParticleSystemQuad* falling = ParticleSystemQuad::createWithTotalParticles(1);
  falling->setEmissionRate(1000);
  falling->setLife(10);
  falling->setGravity({0.0f, -100.0f});
  falling->setSpeed(60);
  falling->setAngle(0);  // sideways at 60 points a second
  ParticleSystemQuad* circling = ParticleSystemQuad::createWithTotalParticles(5);
  circling->setEmitterMode(ParticleSystem::Mode::Radius);
  circling->setEmissionRate(1000);
  circling->setLife(10);
  circling->setStartRadius(50);
  // With the end radius tied to the start radius the particles keep to a circle while they turn.
  circling->setEndRadius(ParticleSystem::kStartRadiusEqualToEndRadius);
  circling->setRotatePerSecond(90);
  circling->setAngleVar(180);
  scene->addChild(falling);
  scene->addChild(circling);
  runScene(scene);
  stepFrames(60);  // 60 updates of 1/60 s, the first in the frame it was born
  ASSERT_EQ(falling->getParticleCount(), 1u);
  const auto& p = falling->getParticles()[0];
  EXPECT_NEAR(p.pos.x, 60.0f, 0.1f);
  // Velocity first, then position, each frame: g dt^2 (1 + 2 + ... + 60).
  EXPECT_NEAR(p.pos.y, -100.0f / 3600.0f * 1830.0f, 0.1f);
  ASSERT_EQ(circling->getParticleCount(), 5u);
  // Only the distance from the centre is checked, so the spread of start angles does not matter.
  for (const auto& q : circling->getParticles())
    EXPECT_NEAR(q.pos.length(), 50.0f, 0.01f);
}

// One particle is drawn, then either the emitter or its parent moves 200 points to the right, and
// the pixels show whether the particle went along.
TEST_F(ParticleTest, PositionTypesDecideWhatParticlesFollow) {
  std::string dot = writeSolidPng("dot.png", 8, 8, {255, 255, 255, 255});
  struct Case {
    ParticleSystem::PositionType type;
    bool moveParent;  // otherwise the emitter itself moves
    bool followsMove;
  };
  // Free stays where it was on the screen, Relative follows the parent but not the emitter's own
  // move, and Grouped follows both.
  const Case cases[] = {
      {ParticleSystem::PositionType::Free, false, false},
      {ParticleSystem::PositionType::Relative, false, false},
      {ParticleSystem::PositionType::Grouped, false, true},
      {ParticleSystem::PositionType::Free, true, false},
      {ParticleSystem::PositionType::Relative, true, true},
      {ParticleSystem::PositionType::Grouped, true, true},
  };
  for (const Case& c : cases) {
    // In a failure message the tens are the number of the position type and a last digit of 1
    // means the parent moved.
    SCOPED_TRACE(static_cast<int>(c.type) * 10 + (c.moveParent ? 1 : 0));
    Scene* scene = Scene::create();
    Node* holder = Node::create();
    holder->setPosition(200, 200);
    // With a total of one, no second particle can be born at the new place and be mistaken for the
    // first having moved.
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(1);
    system->setTexture(TextureCache::shared().addImage(dot));
    system->setEmissionRate(1000);
    system->setLife(100);
    system->setStartSize(20);
    system->setEndSize(ParticleSystem::kStartSizeEqualToEndSize);
    system->setPositionType(c.type);
    system->setPosition(100, 100);
    holder->addChild(system);
    scene->addChild(holder);
    runScene(scene);
    step();  // the particle is born at (300, 300) on the screen
    EXPECT_PIXEL_NEAR(300, 300, (Color4B{255, 255, 255, 255}), 2);
    // Either move takes the emitter from (300, 300) to (500, 300) on the screen: 400 + 100 or 200
    // + 300 across.
    if (c.moveParent)
      holder->setPosition(400, 200);
    else
      system->setPosition(300, 100);
    step();
    Vec2 at = c.followsMove ? Vec2{500, 300} : Vec2{300, 300};
    // The other place is checked too, so a particle drawn at both, or left behind, does not pass.
    Vec2 not_at = c.followsMove ? Vec2{300, 300} : Vec2{500, 300};
    EXPECT_PIXEL_NEAR(static_cast<int>(at.x), static_cast<int>(at.y), (Color4B{255, 255, 255, 255}),
                      2);
    EXPECT_PIXEL_NEAR(static_cast<int>(not_at.x), static_cast<int>(not_at.y), kBlack, 2);
  }
}

// The picture travels inside the description as a PNG, compressed with gzip and written as base64.
// The file name in it leads nowhere, so a texture can only come from the embedded data.
TEST_F(ParticleTest, DescriptionWithEmbeddedTextureDrawsItsColours) {
  std::map<std::string, std::string> keys = stillKeys(10, 100, 16);
  keys["sourcePositionx"] = "400";
  keys["sourcePositiony"] = "300";
  keys["startColorBlue"] = "0";  // white times the picture's colour, blue taken out
  keys["finishColorBlue"] = "0";
  keys["textureFileName"] = "not_there.png";
  keys["textureImageData"] = base64(gzip(solidPng({255, 0, 255, 255})));
  std::string file = writeText("magic.plist", plist(keys));
  Scene* scene = Scene::create();
  ParticleSystemQuad* system = ParticleSystemQuad::create(file);
  ASSERT_NE(system->getTexture(), nullptr);
  EXPECT_FALSE(system->isTextureMissing());
  EXPECT_EQ(system->getPosition(), (Vec2{400, 300}));
  EXPECT_EQ(system->getTotalParticles(), 10);
  // Source alpha over a premultiplied picture is drawn as ONE with premultiplied colours.
  EXPECT_EQ(system->getDrawBlendFunc(), BlendFunc::alphaPremultiplied());
  scene->addChild(system);
  runScene(scene);
  stepFrames(7);  // 100 a second: all 10 are out after 6 frames
  EXPECT_EQ(system->getParticleCount(), 10u);
  // Magenta (255, 0, 255) times the particle colour (1, 1, 0) is red. The particles are 16 points
  // wide and reach 8 from the centre, so the point 12 above it stays black.
  EXPECT_PIXEL_NEAR(400, 300, (Color4B{255, 0, 0, 255}), 2);
  EXPECT_PIXEL_NEAR(400, 312, kBlack, 2);
  // All ten particles go out in a single draw call.
  EXPECT_EQ(renderer().getDrawCallsLastFrame(), 1u);
}

TEST_F(ParticleTest, TextureFileNextToTheDescription) {
  std::map<std::string, std::string> keys = stillKeys(1, 100, 10);
  keys["textureFileName"] = "green.png";
  // The picture has to be on disk before create() reads the description, because the texture is
  // expected right after it.
  writeSolidPng("green.png", 8, 8, {0, 255, 0, 255});
  std::string file = writeText("leaf.plist", plist(keys));
  Scene* scene = Scene::create();
  ParticleSystemQuad* system = ParticleSystemQuad::create(file);
  ASSERT_NE(system->getTexture(), nullptr);
  system->setPosition(100, 100);
  scene->addChild(system);
  runScene(scene);
  stepFrames(2);
  EXPECT_PIXEL_NEAR(100, 100, (Color4B{0, 255, 0, 255}), 2);
  // A size of 10 reaches 5 points from the centre, so 7 above it is outside.
  EXPECT_PIXEL_NEAR(100, 107, kBlack, 2);
}

TEST_F(ParticleTest, TextureFileFoundBesideTheDescriptionsNameInAnotherAssetFolder) {
  // The description is a text source in one asset folder; its picture is made into
  // another one (as the asset pack does): both are found through the search paths.
  std::map<std::string, std::string> keys = stillKeys(1, 100, 10);
  keys["textureFileName"] = "spark.png";
  std::filesystem::create_directories(tempDir() + "sources/particles");
  std::filesystem::create_directories(tempDir() + "made/particles");
  // Both files have the same folder in their relative names but different roots. The picture is
  // therefore found only if "particles/spark.png" is looked up through the search paths, and not
  // just in the folder that holds the description.
  writeText("sources/particles/spark.plist", plist(keys));
  writeSolidPng("made/particles/spark.png", 8, 8, {0, 0, 255, 255});
  FileUtils::shared().addSearchPath(tempDir() + "sources/");
  FileUtils::shared().addSearchPath(tempDir() + "made/");
  ParticleSystemQuad* system = ParticleSystemQuad::create("particles/spark.plist");
  ASSERT_NE(system, nullptr);
  EXPECT_NE(system->getTexture(), nullptr);
}

// Whatever is wrong with a description, create() still gives a node that can be placed and run,
// and the log names the file at fault. Where only the picture is unusable the system goes on
// simulating; otherwise it stays inactive and empty.
TEST_F(ParticleTest, UnreadableDescriptionsGiveEmptySystemsNamingTheFile) {
  std::map<std::string, std::string> broken = stillKeys(5, 10, 10);
  broken["textureImageData"] = "!!not base64!!";
  std::map<std::string, std::string> missingTexture = stillKeys(5, 10, 10);
  missingTexture["textureFileName"] = "nowhere.png";
  struct Case {
    std::string file;
    std::string named;
    bool system;  // a system that simulates but has no picture
  };
  // The calls to writeText put the files on disk while the table is being built, before the first
  // case runs.
  const Case cases[] = {
      {"particles/absent.plist", "particles/absent.plist", false},
      {writeText("text.plist", "this is not a plist"), "text.plist", false},
      {writeText("array.plist", "<plist><array><integer>1</integer></array></plist>"),
       "array.plist", false},
      {writeText("nokeys.plist", plist({{"speed", "3"}})), "nokeys.plist", false},
      {writeText("texture.plist", plist(missingTexture)), "nowhere.png", true},
      {writeText("base64.plist", plist(broken)), "base64.plist", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Without this a name logged by an earlier case could satisfy the check of a later one.
    clearLog();
    Scene* scene = Scene::create();
    ParticleSystemQuad* system = ParticleSystemQuad::create(c.file);
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(logContains(c.named));
    system->setPosition(300, 300);
    scene->addChild(system);
    runScene(scene);
    stepFrames(30);
    EXPECT_EQ(system->isActive(), c.system);
    EXPECT_EQ(system->getParticleCount() > 0, c.system);
    // Only a system that simulates has to report its texture as missing; for an empty one either
    // answer is accepted.
    EXPECT_TRUE(system->isTextureMissing() || !c.system);
    // In every case nothing may be drawn, even by the systems that have live particles.
    EXPECT_PIXEL_NEAR(300, 300, kBlack, 2);
  }
}

TEST(ParticleConfigTest, NumbersAreBroughtIntoRange) {
  std::map<std::string, std::string> keys = stillKeys(1000000000, 10, 10);
  // 1e300 is beyond the range of a float, and the angle "nan" goes out as text, not as a number.
  // The life must end up at no more than 1e6 and the angle at 0.
  keys["particleLifespan"] = "1e300";
  keys["angle"] = "nan";
  keys["blendFuncSource"] = "12345";
  keys["duration"] = "-7";
  // Sizes past any effect are cut, each with a line that says what was asked.
  keys["startParticleSize"] = "1000000";
  keys["finishParticleSizeVariance"] = "-3e7";
  std::vector<std::string> lines;
  // The sink writes into a local vector, so it is taken away again once the description has been
  // read.
  setLogSink([&lines](LogLevel, std::string_view, std::string_view m) { lines.emplace_back(m); });
  ParticleConfig config;
  ASSERT_TRUE(ParticleConfig::readString(plist(keys), "big.plist", &config));
  setLogSink(nullptr);
  // Counts the lines that hold both the file's name and the text; expecting exactly 1 also rules
  // out the same complaint being logged twice.
  auto logged = [&lines](const std::string& text) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find("big.plist") != std::string::npos && line.find(text) != std::string::npos;
    });
  };
  EXPECT_EQ(logged("1000000000 particles asked for; 10000 are used"), 1);
  EXPECT_EQ(logged("startParticleSize of 1e+06 asked for; 512 is used"), 1);
  EXPECT_EQ(logged("finishParticleSizeVariance of -3e+07 asked for; -512 is used"), 1);
  EXPECT_EQ(config.startSize, ParticleConfig::kMaxSize);
  // A variance may be negative, so the limit holds on both sides of zero: -3e7 is cut to -512.
  EXPECT_EQ(config.endSizeVar, -ParticleConfig::kMaxSize);
  EXPECT_EQ(config.totalParticles, ParticleConfig::kMaxParticles);
  EXPECT_LE(config.life, 1.0e6f);
  EXPECT_EQ(config.angle, 0.0f);
  EXPECT_EQ(config.blendFunc, BlendFunc::alphaPremultiplied());
  // The file asked for -7, and the negative duration is read as endless.
  EXPECT_EQ(config.duration, ParticleConfig::kDurationInfinity);

  // Without a rate in the file, the rate keeps the system full: total / life.
  std::map<std::string, std::string> designer = stillKeys(30, 10, 10);
  designer.erase("emissionRate");
  // 30 particles living 2 s each need 15 births a second to keep the system full.
  designer["particleLifespan"] = "2";
  // The same config is read into again, and the blend function checked below shows that the
  // earlier value was replaced.
  ASSERT_TRUE(ParticleConfig::readString(plist(designer), "designer.plist", &config));
  EXPECT_FLOAT_EQ(config.emissionRate, 15.0f);
  EXPECT_EQ(config.blendFunc, BlendFunc::alphaNonPremultiplied());
}

}  // namespace
}  // namespace engine::testing
