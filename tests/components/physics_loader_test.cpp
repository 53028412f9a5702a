// PhysicsLoader: shape files read into fixture records (polygons, circles, material, filters,
// callback values), attached to Box2D bodies, bodies replaced by later files, and the shapes
// Box2D cannot take refused with a line naming the body.
#include "components/physics_loader.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/file_utils.h"
#include "tests/harness/headless_test.h"

namespace {

// A shape plist with the given metadata and bodies (each a <key>name</key><dict>...</dict>).
std::string shapeFile(const std::string& bodies, const std::string& metadata =
                                                     "<key>format</key><integer>1</integer>"
                                                     "<key>ptm_ratio</key><real>32</real>") {
  // Both arguments are pasted in as raw XML, so a test can supply broken content. Passing metadata
  // replaces the whole default block, which means a caller that leaves out ptm_ratio gets a file
  // without one. The bodies are written ahead of the metadata, so the ratio comes after the
  // vertices it scales.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
         "<key>bodies</key><dict>" +
         bodies + "</dict><key>metadata</key><dict>" + metadata + "</dict></dict></plist>";
}

// Points are taken as text rather than numbers so that the refusal cases can pass malformed ones
// such as "{32;0}" or "{nan,0}".
std::string polygon(const std::vector<std::string>& points) {
  std::string out = "<array>";
  for (const auto& p : points)
    out += "<string>" + p + "</string>";
  return out + "</array>";
}

// One body with an anchor point and the given fixture dictionaries' inner XML.
std::string body(const std::string& name, const std::vector<std::string>& fixtures,
                 const std::string& anchor = "{0.5,0.25}") {
  // The anchor is also raw text, which lets a test write an unreadable one. Names are not escaped
  // and must be valid inside an XML element.
  std::string out = "<key>" + name + "</key><dict><key>anchorpoint</key><string>" + anchor +
                    "</string><key>fixtures</key><array>";
  for (const auto& f : fixtures)
    out += "<dict>" + f + "</dict>";
  return out + "</array></dict>";
}

// A fragment of a fixture dictionary, without fixture_type. 65537 is 65536 + 1, one bit too wide
// for Box2D's 16-bit category, so 1 is what remains. Category 1 and mask 65535 equal Box2D's own
// defaults; only the group of -3 tells this filter apart from a default one.
const std::string kMaterial =
    "<key>density</key><real>2</real><key>friction</key><real>0.5</real>"
    "<key>restitution</key><real>0.25</real><key>filter_categoryBits</key><integer>65537"
    "</integer><key>filter_maskBits</key><integer>65535</integer><key>filter_groupIndex"
    "</key><integer>-3</integer><key>isSensor</key><false/>";

std::string polygonFixture(const std::vector<std::string>& polygons,
                           const std::string& extra = "") {
  // kMaterial has to stay at the front: BadShapesAreRefusedWithTheBodyNamed cuts off its length to
  // obtain the same fixture without material.
  std::string out = kMaterial + extra + "<key>fixture_type</key><string>POLYGON</string>" +
                    "<key>polygons</key><array>";
  // All polygons go into one fixture dictionary, yet the loader is expected to make one fixture
  // record for each of them.
  for (const auto& p : polygons)
    out += p;
  return out + "</array>";
}

// At the default ratio of 32 this is a square of 1 by 1 metre, and the triangle below has legs of
// 2 metres. Their different vertex counts, 4 and 3, let tests recognise which shape sits at which
// position.
const std::string kSquare = polygon({"{0,0}", "{32,0}", "{32,32}", "{0,32}"});
const std::string kTriangle = polygon({"{0,0}", "{64,0}", "{0,64}"});

class PhysicsLoaderTest : public engine::testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // The loader is a single shared instance, so bodies loaded by one test would otherwise still
    // be there in the next.
    loader().reset();
  }
  void TearDown() override {
    loader().reset();
    HeadlessTest::TearDown();
  }
  PhysicsLoader& loader() { return *PhysicsLoader::getInstance(); }

  /// A dynamic body in a fresh world with the named body's fixtures.
  b2Body* attach(const std::string& name, uint16_t category = 1, uint16_t mask = 0xFFFF,
                 int16_t group = 0) {
    // Assigning a new world destroys the previous one along with its bodies, so a body returned by
    // an earlier call must not be used after this.
    world_ = std::make_unique<b2World>(b2Vec2(0.0f, -10.0f));
    b2BodyDef def;
    // Only a dynamic body gets its mass from its fixtures and falls under gravity, which the tests
    // check; b2BodyDef defaults to a static one.
    def.type = b2_dynamicBody;
    b2Body* b = world_->CreateBody(&def);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
    // be used in a function that returns a pointer.
    EXPECT_TRUE(loader().addFixturesToBody(b, name, category, mask, group));
    return b;
  }
  static std::vector<b2Fixture*> fixturesOf(b2Body* b) {
    std::vector<b2Fixture*> out;
    // Inserting at the front reverses the list back to the order of creation: for A then B, Box2D
    // gives B, A and the result is A, B.
    for (b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext())
      out.insert(out.begin(), f);  // Box2D lists the newest first
    return out;
  }

  // Owns every body that attach() returns. It is destroyed with the fixture object, after TearDown
  // has already emptied the loader; this works because Box2D clones a shape when it creates a
  // fixture.
  std::unique_ptr<b2World> world_;
};

TEST_F(PhysicsLoaderTest, PolygonsEachBecomeAFixtureWithTheSameMaterial) {
  ASSERT_TRUE(loader().addShapesWithString(
      shapeFile(body("duck", {polygonFixture({kSquare, kTriangle, kSquare},
                                             "<key>userdataCbValue</key><integer>7</integer>")})),
      "toys"));
  EXPECT_FLOAT_EQ(loader().getPtmRatio(), 32.0f);
  const PhysicsBodyRecord* record = loader().getBody("duck");
  ASSERT_NE(record, nullptr);
  // The same square is listed twice on purpose: equal polygons are not merged. The assertion also
  // guards the indexing below.
  ASSERT_EQ(record->fixtures.size(), 3u);
  for (const auto& f : record->fixtures) {
    EXPECT_FLOAT_EQ(f->fixture.density, 2.0f);
    EXPECT_FLOAT_EQ(f->fixture.friction, 0.5f);
    EXPECT_FLOAT_EQ(f->fixture.restitution, 0.25f);
    EXPECT_FALSE(f->fixture.isSensor);
    EXPECT_EQ(f->fixture.filter.categoryBits, 1u);  // 65537 kept to 16 bits
    EXPECT_EQ(f->fixture.filter.maskBits, 0xFFFFu);
    EXPECT_EQ(f->fixture.filter.groupIndex, -3);
    EXPECT_EQ(f->callbackValue, 7);
    // The callback value is kept in the record's own field and is not copied into Box2D's user
    // data.
    EXPECT_EQ(f->fixture.userData.pointer, 0u);
    EXPECT_EQ(f->shape->GetType(), b2Shape::e_polygon);
    EXPECT_FLOAT_EQ(f->shape->m_radius, b2_polygonRadius);  // the default skin
  }
  // Vertices are divided by the ratio: the square is one metre wide.
  const auto* square = static_cast<const b2PolygonShape*>(record->fixtures[0]->shape.get());
  ASSERT_EQ(square->m_count, 4);
  float maxX = 0.0f;
  // Box2D builds a hull from the points and may start it at another vertex, so the largest x is
  // searched for instead of read from a fixed index. The expected value is 32 / 32 = 1.
  for (int i = 0; i < square->m_count; ++i)
    maxX = std::max(maxX, square->m_vertices[i].x);
  EXPECT_FLOAT_EQ(maxX, 1.0f);
  const auto* triangle = static_cast<const b2PolygonShape*>(record->fixtures[1]->shape.get());
  EXPECT_EQ(triangle->m_count, 3);
  EXPECT_FLOAT_EQ(loader().getAnchorPointForShape("duck").x, 0.5f);
  EXPECT_FLOAT_EQ(loader().getAnchorPointForShape("duck").y, 0.25f);
}

TEST_F(PhysicsLoaderTest, CirclesAndMissingKeys) {
  // With a ratio of 32 the radius becomes 16 / 32 = 0.5 and the centre (32 / 32, -64 / 32) = (1,
  // -2). The space after the comma in the position must be accepted.
  std::string circle =
      "<key>fixture_type</key><string>CIRCLE</string><key>circle</key><dict>"
      "<key>radius</key><real>16</real><key>position</key><string>{32, -64}</string></dict>"
      "<key>isSensor</key><true/><key>userdataCbValue</key><string></string>";
  std::string unknown = "<key>fixture_type</key><string>EDGE</string>";
  // Neither the unsupported fixture type nor the unreadable anchor makes the load fail; the rest
  // of the body is still stored.
  ASSERT_TRUE(
      loader().addShapesWithString(shapeFile(body("ball", {circle, unknown}, "bad")), "toys"));
  const PhysicsBodyRecord* record = loader().getBody("ball");
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->fixtures.size(), 1u);  // any other type adds nothing
  const auto& f = *record->fixtures[0];
  ASSERT_EQ(f.shape->GetType(), b2Shape::e_circle);
  const auto* c = static_cast<const b2CircleShape*>(f.shape.get());
  EXPECT_FLOAT_EQ(c->m_radius, 0.5f);
  EXPECT_FLOAT_EQ(c->m_p.x, 1.0f);
  EXPECT_FLOAT_EQ(c->m_p.y, -2.0f);
  EXPECT_TRUE(f.fixture.isSensor);
  // Missing keys read as 0; an unreadable anchor as (0, 0).
  EXPECT_EQ(f.fixture.density, 0.0f);
  // The record keeps the plain 0. Box2D's default filter is substituted only when a body is
  // attached with the file's filter.
  EXPECT_EQ(f.fixture.filter.categoryBits, 0u);
  EXPECT_EQ(f.callbackValue, 0);
  EXPECT_EQ(loader().getAnchorPointForShape("ball"), (engine::Vec2{0, 0}));
}

TEST_F(PhysicsLoaderTest, AttachingReplacesTheFilterOfTheFile) {
  ASSERT_TRUE(loader().addShapesWithString(
      shapeFile(body("duck", {polygonFixture({kSquare, kTriangle})})), "toys"));
  // All three values differ from the file's 1, 0xFFFF and -3, so any filter field left over from
  // the file would show. Density and friction still come from the file.
  b2Body* b = attach("duck", 4, 6, 2);
  std::vector<b2Fixture*> fixtures = fixturesOf(b);
  ASSERT_EQ(fixtures.size(), 2u);
  for (b2Fixture* f : fixtures) {
    EXPECT_EQ(f->GetFilterData().categoryBits, 4u);
    EXPECT_EQ(f->GetFilterData().maskBits, 6u);
    EXPECT_EQ(f->GetFilterData().groupIndex, 2);
    EXPECT_FLOAT_EQ(f->GetDensity(), 2.0f);
    EXPECT_FLOAT_EQ(f->GetFriction(), 0.5f);
  }
  EXPECT_EQ(fixtures[0]->GetShape()->GetType(), b2Shape::e_polygon);
  EXPECT_EQ(static_cast<b2PolygonShape*>(fixtures[1]->GetShape())->m_count, 3);  // file order
  EXPECT_GT(b->GetMass(), 0.0f);
  // Box2D updates velocity before position, so a single step from rest already moves the body: -10
  // / 60 / 60, about -0.0028 metres.
  world_->Step(1.0f / 60.0f, 8, 1);
  EXPECT_LT(b->GetPosition().y, 0.0f);  // it falls
}

TEST_F(PhysicsLoaderTest, AttachingWithTheFilesFilterKeepsItOrTakesTheDefault) {
  // A fixture without filter keys gets Box2D's default filter, not the zeros it reads as (which
  // would collide with nothing); one with filter keys keeps them, even after an attach with
  // other values.
  const std::string plain =
      "<key>density</key><real>1</real><key>fixture_type</key><string>POLYGON</string>"
      "<key>polygons</key><array>" +
      kSquare + "</array>";
  ASSERT_TRUE(loader().addShapesWithString(
      shapeFile(body("duck", {plain, polygonFixture({kTriangle})})), "toys"));
  // Creates the world used below, and applies an explicit filter first to show that it is not
  // written back into the shared record.
  attach("duck", 4, 6, 2);
  b2BodyDef def;
  def.type = b2_dynamicBody;
  b2Body* b = world_->CreateBody(&def);
  // The overload without filter arguments is the one that uses the file's filter.
  ASSERT_TRUE(loader().addFixturesToBody(b, "duck"));
  std::vector<b2Fixture*> fixtures = fixturesOf(b);
  ASSERT_EQ(fixtures.size(), 2u);
  const b2Filter defaults;
  EXPECT_EQ(fixtures[0]->GetFilterData().categoryBits, defaults.categoryBits);
  EXPECT_EQ(fixtures[0]->GetFilterData().maskBits, defaults.maskBits);
  EXPECT_EQ(fixtures[0]->GetFilterData().groupIndex, defaults.groupIndex);
  EXPECT_EQ(fixtures[1]->GetFilterData().categoryBits, 1u);
  EXPECT_EQ(fixtures[1]->GetFilterData().maskBits, 0xFFFFu);
  EXPECT_EQ(fixtures[1]->GetFilterData().groupIndex, -3);
  EXPECT_FALSE(loader().addFixturesToBody(b, "swan"));
  EXPECT_FALSE(loader().addFixturesToBody(nullptr, "duck"));
}

TEST_F(PhysicsLoaderTest, ALaterFileReplacesABodyAndResetEmpties) {
  ASSERT_TRUE(
      loader().addShapesWithString(shapeFile(body("duck", {polygonFixture({kSquare, kSquare})}) +
                                             body("boat", {polygonFixture({kTriangle})})),
                                   "first"));
  ASSERT_TRUE(
      loader().addShapesWithString(shapeFile(body("duck", {polygonFixture({kTriangle})}, "{1,1}"),
                                             "<key>ptm_ratio</key><real>64</real>"),
                                   "second"));
  // The names are expected in alphabetical order, although the first file lists duck before boat.
  EXPECT_EQ(loader().getShapeNames(), (std::vector<std::string>{"boat", "duck"}));
  // Replaced, not merged: adding to the two earlier squares would give 3 fixtures.
  ASSERT_EQ(loader().getBody("duck")->fixtures.size(), 1u);
  EXPECT_EQ(loader().getAnchorPointForShape("duck"), (engine::Vec2{1, 1}));
  // There is one ratio for the whole loader, and the last file loaded sets it.
  EXPECT_FLOAT_EQ(loader().getPtmRatio(), 64.0f);
  EXPECT_EQ(loader().getBody("boat")->fixtures.size(), 1u);  // untouched by the second file
  loader().reset();
  EXPECT_EQ(loader().getShapeCount(), 0u);
  EXPECT_FALSE(loader().hasShape("duck"));
}

TEST_F(PhysicsLoaderTest, BadShapesAreRefusedWithTheBodyNamed) {
  struct Case {
    const char* name;
    std::string polygonXml;
  };
  // Box2D takes 3 to 8 vertices, which rules out the first two. Others fail only after division by
  // 32: 0.01 becomes about 0.0003 metres, close enough for Box2D to weld the points, and 1e30
  // still fits a float but its square does not. The last triangle has sides of about 0.016 metres
  // at 10000 metres from the origin, where squared coordinates near 1e8 are 8 apart in a float.
  const Case cases[] = {
      {"two vertices", polygon({"{0,0}", "{32,0}"})},
      {"nine vertices", polygon({"{0,0}", "{10,0}", "{20,5}", "{30,15}", "{32,32}", "{20,40}",
                                 "{10,40}", "{0,30}", "{-5,10}"})},
      {"in a line", polygon({"{0,0}", "{32,0}", "{64,0}"})},
      {"welded into two", polygon({"{0,0}", "{0.01,0}", "{32,32}"})},
      {"no area", polygon({"{0,0}", "{32,0}", "{64,0.00001}"})},
      {"not a point", polygon({"{0,0}", "{32;0}", "{32,32}"})},
      {"not a number", polygon({"{0,0}", "{nan,0}", "{32,32}"})},
      {"too far out", polygon({"{0,0}", "{1e30,0}", "{32,32}"})},
      {"tiny far from the origin", polygon({"{320000,0}", "{320000.5,0}", "{320000,0.5}"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case reuses the name crab and expects the same log text, so both the loader and the log
    // must be emptied or an earlier case could satisfy the checks.
    loader().reset();
    clearLog();
    // The bad polygon sits between two good ones, which are kept.
    ASSERT_TRUE(loader().addShapesWithString(
        shapeFile(body("crab", {polygonFixture({kSquare, c.polygonXml, kTriangle})})), "toys"));
    ASSERT_TRUE(loader().hasShape("crab"));
    EXPECT_EQ(loader().getBody("crab")->fixtures.size(), 2u);
    // The index in the message counts from 0, so polygon 1 is the middle one.
    EXPECT_TRUE(logContains("body crab: polygon 1")) << (logLines().empty() ? "" : logLines()[0]);
    // Attaching makes Box2D compute a mass from the two shapes that were kept.
    b2Body* b = attach("crab");
    EXPECT_EQ(fixturesOf(b).size(), 2u);
  }
  // Circles without a radius, and material Box2D would turn into a broken mass.
  loader().reset();
  clearLog();
  std::string noRadius =
      "<key>fixture_type</key><string>CIRCLE</string><key>circle</key><dict>"
      "<key>position</key><string>{0,0}</string></dict>";
  // Cutting off kMaterial leaves the type and the polygons, so -5 is the only density in the
  // dictionary.
  std::string negativeDensity =
      "<key>density</key><real>-5</real>" + polygonFixture({kSquare}).substr(kMaterial.size());
  ASSERT_TRUE(
      loader().addShapesWithString(shapeFile(body("eel", {noRadius, negativeDensity})), "toys"));
  EXPECT_TRUE(logContains("body eel: circle"));
  EXPECT_TRUE(logContains("body eel: density -5"));
  // The two are handled differently: the circle is dropped, while the polygon stays with its
  // density set to 0.
  ASSERT_EQ(loader().getBody("eel")->fixtures.size(), 1u);
  EXPECT_EQ(loader().getBody("eel")->fixtures[0]->fixture.density, 0.0f);
}

TEST_F(PhysicsLoaderTest, FilesWithoutAUsableRatioOrBodiesAreRefused) {
  struct Case {
    const char* name;
    std::string text;
    const char* logged;
  };
  // This body is valid, so each refusal below comes from the file around it. Unlike a bad shape,
  // which costs only itself, these problems reject the whole file.
  const std::string bodies = body("duck", {polygonFixture({kSquare})});
  const Case cases[] = {
      {"no ratio", shapeFile(bodies, "<key>format</key><integer>1</integer>"), "ptm_ratio"},
      {"zero ratio", shapeFile(bodies, "<key>ptm_ratio</key><real>0</real>"), "ptm_ratio"},
      {"negative ratio", shapeFile(bodies, "<key>ptm_ratio</key><real>-32</real>"), "ptm_ratio"},
      {"text ratio", shapeFile(bodies, "<key>ptm_ratio</key><string>many</string>"), "ptm_ratio"},
      {"no metadata",
       "<plist version=\"1.0\"><dict><key>bodies</key><dict>" + bodies + "</dict></dict></plist>",
       "ptm_ratio"},
      {"bodies not a dictionary",
       "<plist version=\"1.0\"><dict><key>bodies</key><array/><key>metadata</key><dict>"
       "<key>ptm_ratio</key><real>32</real></dict></dict></plist>",
       "\"bodies\""},
      {"an array", "<plist version=\"1.0\"><array/></plist>", "not a dictionary"},
      {"not XML", "{ this is not a plist", "toys"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Several cases look for the same word, so a line logged by the previous case must not count.
    clearLog();
    EXPECT_FALSE(loader().addShapesWithString(c.text, "toys"));
    EXPECT_FALSE(loader().hasShape("duck"));
    EXPECT_TRUE(logContains(c.logged));
  }
}

TEST_F(PhysicsLoaderTest, FilesAndUnknownNames) {
  std::string dir = (std::filesystem::temp_directory_path() / "physics_loader_test").string();
  std::filesystem::create_directories(dir);
  // The temporary stream is closed at the end of this statement, so the file is complete before it
  // is loaded.
  std::ofstream(dir + "/toys.plist") << shapeFile(body("duck", {polygonFixture({kSquare})}));
  engine::FileUtils::shared().addSearchPath(dir + "/", true);
  EXPECT_TRUE(loader().addShapesWithFile("toys.plist"));
  EXPECT_TRUE(loader().hasShape("duck"));
  EXPECT_FALSE(loader().addShapesWithFile("missing.plist"));
  EXPECT_TRUE(logContains("missing.plist"));

  clearLog();
  // An unknown name gives the same (0, 0) as an unreadable anchor; the log line or hasShape()
  // tells them apart.
  EXPECT_EQ(loader().getAnchorPointForShape("ghost"), (engine::Vec2{0, 0}));
  EXPECT_TRUE(logContains("ghost"));
  b2World world(b2Vec2(0.0f, 0.0f));
  b2BodyDef def;
  b2Body* b = world.CreateBody(&def);
  EXPECT_FALSE(loader().addFixturesToBody(b, "ghost", 1, 1, 0));
  // duck is loaded at this point, so the null body alone causes the refusal.
  EXPECT_FALSE(loader().addFixturesToBody(nullptr, "duck", 1, 1, 0));
  EXPECT_EQ(b->GetFixtureList(), nullptr);
  // The search path was added to the shared FileUtils, so it is reset here to keep later tests
  // from looking in the directory removed next.
  engine::FileUtils::resetShared();
  std::filesystem::remove_all(dir);
}

}  // namespace
