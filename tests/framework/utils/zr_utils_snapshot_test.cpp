// ZRUtils screen capture with real GL: what a capture holds and restores, the save table (held
// image as PNG or JPEG, held files converted or copied, nothing held, failing writes), the
// un-premultiplied copy, the temporary folder, and photos that land in the desktop host's
// album folder as real image files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/platform/file_utils.h"
#include "engine/render/headless_gl_view.h"
#include "engine/render/image.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/scene.h"
#include "framework/utils/bridge_host.h"
#include "framework/utils/zr_utils.h"
#include "framework/utils/zr_utils_snapshot.h"
#include "host/desktop/desktop_bridge_host.h"
#include "tests/engine/render/gl_test.h"
#include "tests/framework/utils/scripted_bridge_host.h"

namespace {

namespace fs = std::filesystem;
using engine::Color4B;
using engine::RefPtr;

// Draws small scenes with real GL, captures them and checks pixels, files and host requests. A
// capture leaves a texture, and unless it came from a file also an image, in static ZRUtils state;
// the save functions take no picture argument and write what is held there. Tests therefore
// capture first and save second, and the fixture clears that state around each test. Folder
// answers and recorded requests come from a scripted host, which the last test replaces with the
// desktop host.
const Color4B kRed{255, 0, 0, 255};
const Color4B kBlue{0, 0, 255, 255};

/// A node that records whether a capture was in progress when it was drawn.
class CaptureProbe : public engine::Node {
 public:
  static CaptureProbe* create() {
    auto* probe = new CaptureProbe();
    return engine::autoreleaseIfInitialised(probe, probe->init());
  }
  // Paints nothing; it only samples the static flag that captureScreen raises while it draws the
  // node.
  void draw(engine::Renderer*, const engine::Mat4&, uint32_t) override {
    // The OR keeps an earlier true, so an ordinary frame drawn after the capture can't wipe the
    // record.
    drawnWhileCapturing = drawnWhileCapturing || ZRUtils::s_isCaptureScreen;
  }
  bool drawnWhileCapturing = false;
};

// A missing file gives an empty vector, so two missing files would compare equal; the save test
// checks existence before it compares bytes.
std::vector<uint8_t> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Stream buffer iterators hand over each byte as stored; formatted stream iterators would skip
  // bytes that look like white space.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Judges by content and not by file name, which is how a PNG written under a ".jpg" name would
// show up.
engine::Image::FileType fileType(const std::string& path) {
  std::vector<uint8_t> bytes = fileBytes(path);
  return engine::Image::detectFileType(bytes.data(), bytes.size());
}

/// Reads a picture file with its colours as stored (no premultiplication).
RefPtr<engine::Image> readStraight(const std::string& path) {
  // The switch is static and affects later loads too, so it is off for this one load only. With it
  // on, a stored red of 255 at alpha 128 would be read as about 128, and the un-premultiplied copy
  // would look like the held image.
  engine::Image::setPremultipliedAlphaEnabled(false);
  RefPtr<engine::Image> image = engine::Image::create();
  // The result is kept instead of returned at once, so that the switch is turned on again after a
  // failed load as well.
  bool ok = image->initWithImageFile(path);
  engine::Image::setPremultipliedAlphaEnabled(true);
  return ok ? image : nullptr;
}

// Fixture for captures: a GL view from the base class, ZRUtils state as new and a scripted host. A
// test that wants another host may install one over it, since TearDown removes whichever is set.
class ZRUtilsSnapshot : public engine::testing::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    // A skip raised in the base SetUp ends only that function, so this one has to stop by itself.
    if (IsSkipped()) return;
    ZRUtils::resetState();
    host_ = std::make_shared<ScriptedBridgeHost>();
    ZRUtils::setBridgeHost(host_);
  }
  // Runs for skipped tests too, when host_ is still null. The held texture is released before the
  // base class takes down its GL set-up.
  void TearDown() override {
    ZRUtils::releaseLastScreenShot();
    ZRUtils::setBridgeHost(nullptr);
    ZRUtils::resetState();
    GLTest::TearDown();
  }

  /// A running scene: blue everywhere, a red 100 x 100 square in the lower-left corner.
  engine::Scene* runTwoColourScene() {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(kBlue));
    // Added after the blue layer and therefore drawn over it.
    scene->addChild(engine::LayerColor::create(kRed, 100, 100));
    runAndDraw(scene);
    return scene;
  }

  ScriptedBridgeHost& host() { return *host_; }

 private:
  std::shared_ptr<ScriptedBridgeHost> host_;
};

// Captures a whole scene and then a part of it. A capture may move and scale the node to fit its
// target, so position, anchor and scale are compared with the values from before.
TEST_F(ZRUtilsSnapshot, CaptureDrawsTheAreaAndPutsTheNodeBack) {
  engine::Scene* scene = runTwoColourScene();
  CaptureProbe* probe = CaptureProbe::create();
  scene->addChild(probe);
  scene->setScale(1.0f);
  const engine::Vec2 anchor = scene->getAnchorPoint();

  engine::Texture2D* whole = ZRUtils::captureScreen(scene, false);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->getPixelsWide(), 1363);
  EXPECT_EQ(whole->getPixelsHigh(), 768);
  EXPECT_EQ(engine::TextureCache::shared().getTextureForKey(ZRUtils::kLastScreenShotKey), whole);
  engine::Image* image = ZRUtils::getLastScreenShotImage();
  ASSERT_NE(image, nullptr);
  // Image rows count from the top while scene y counts upwards: the point 50 above the bottom of a
  // picture 768 high is row 767 - 50 = 717. A picture left upside down would show blue there.
  EXPECT_TRUE(engine::testing::colorNear(image->getPixel(50, 767 - 50), kRed));  // upright
  EXPECT_TRUE(engine::testing::colorNear(image->getPixel(700, 384), kBlue));
  // The probe saw the flag raised during the draw, and the next checks see both flags lowered
  // again; a flag left set would mark later frames as captures.
  EXPECT_TRUE(probe->drawnWhileCapturing);
  EXPECT_FALSE(ZRUtils::s_isCaptureScreen);
  EXPECT_FALSE(ZRUtils::s_isCaptureScreenFrameSize);
  EXPECT_EQ(scene->getPosition(), (engine::Vec2{0, 0}));
  EXPECT_EQ(scene->getAnchorPoint(), anchor);
  EXPECT_FLOAT_EQ(scene->getScale(), 1.0f);

  // A rectangle starting at x = 50: its left half is the red square's right half.
  scene->setPosition(3, 4);
  engine::Texture2D* part = ZRUtils::captureScreen(scene, {50, 0, 100, 100}, true);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->getPixelsWide(), 100);
  image = ZRUtils::getLastScreenShotImage();
  // Column 10 of the part is scene x = 60, inside the red square that ends at 100; column 90 is x
  // = 140, in the blue.
  EXPECT_TRUE(engine::testing::colorNear(image->getPixel(10, 50), kRed));
  EXPECT_TRUE(engine::testing::colorNear(image->getPixel(90, 50), kBlue));
  EXPECT_EQ(scene->getPosition(), (engine::Vec2{3, 4}));

  // One call drops the texture, the image and the cache entry under kLastScreenShotKey.
  ZRUtils::releaseLastScreenShot();
  EXPECT_EQ(ZRUtils::getLastScreenShotTexture(), nullptr);
  EXPECT_EQ(ZRUtils::getLastScreenShotImage(), nullptr);
  EXPECT_EQ(engine::TextureCache::shared().getTextureForKey(ZRUtils::kLastScreenShotKey), nullptr);
  EXPECT_EQ(ZRUtils::captureScreen(nullptr, false), nullptr);
}

// With the last argument true the area is given in design points but the texture is sized in
// screen pixels: 400 x 200 points at 0.5 give 200 x 100 pixels.
TEST_F(ZRUtilsSnapshot, FrameSizeCapturesAreInScreenPixels) {
  // A screen of half the design's pixels: 0.5 pixels per design point.
  RefPtr<engine::HeadlessGLView> half = engine::HeadlessGLView::create("half", {681.5f, 384});
  ASSERT_TRUE(half);
  // Both axes scale by the same factor, 681.5 / 1363 = 384 / 768 = 0.5, so the NoBorder policy has
  // nothing to crop.
  half->setDesignResolutionSize(1363, 768, engine::ResolutionPolicy::NoBorder);
  director()->setView(half.get());
  engine::Scene* scene = runTwoColourScene();
  engine::Texture2D* photo = ZRUtils::captureScreen(scene, {0, 0, 400, 200}, true);
  ASSERT_NE(photo, nullptr);
  EXPECT_EQ(photo->getPixelsWide(), 200);
  EXPECT_EQ(photo->getPixelsHigh(), 100);
  engine::Image* image = ZRUtils::getLastScreenShotImage();
  EXPECT_TRUE(engine::testing::colorNear(image->getPixel(40, 99 - 40), kRed));   // 80 points in
  EXPECT_TRUE(engine::testing::colorNear(image->getPixel(60, 99 - 40), kBlue));  // 120 points
  EXPECT_FLOAT_EQ(scene->getScale(), 1.0f);
  // The director is shared, so the fixture's view goes back in before "half" is released at the
  // end of the test.
  director()->setView(view());
}

// The two sources differ in what they leave held: a render texture gives texture and image, a file
// gives the texture only, and the image of the capture before it is dropped.
TEST_F(ZRUtilsSnapshot, RenderTexturesAndFilesBecomeTheLastScreenShot) {
  RefPtr<engine::RenderTexture> target = engine::RenderTexture::create(20, 10);
  target->clear(0.0f, 1.0f, 0.0f, 1.0f);
  engine::Texture2D* fromRender = ZRUtils::captureScreenFromRender(target.get());
  ASSERT_NE(fromRender, nullptr);
  EXPECT_EQ(fromRender->getPixelsWide(), 20);
  EXPECT_TRUE(engine::testing::colorNear(ZRUtils::getLastScreenShotImage()->getPixel(5, 5),
                                         {0, 255, 0, 255}));

  std::string file = writeSolidPng("photo.png", 30, 20, kRed);
  engine::Texture2D* fromFile = ZRUtils::captureScreenFromFile(file);
  ASSERT_NE(fromFile, nullptr);
  EXPECT_EQ(ZRUtils::getLastScreenShotImage(), nullptr) << "a file replaces the image";
  EXPECT_EQ(ZRUtils::getLastScreenShotTexture(), fromFile);
  ZRUtils::releaseLastScreenShot();
  // A picture from a file is cached under its own path, and releasing removes that entry as well.
  EXPECT_EQ(engine::TextureCache::shared().getTextureForKey(file), nullptr);
  EXPECT_EQ(ZRUtils::getLastScreenShotTexture(), nullptr);

  // Nothing is held at this point, so the null texture afterwards shows that a failed load left
  // nothing behind.
  EXPECT_EQ(ZRUtils::captureScreenFromFile(tempDir() + "missing.png"), nullptr);
  EXPECT_EQ(ZRUtils::getLastScreenShotTexture(), nullptr);
  EXPECT_EQ(ZRUtils::captureScreenFromRender(nullptr), nullptr);
}

// Each row holds one source, saves it once and checks result, file and log together. A held file
// is copied when its format is the one asked for and converted otherwise; a captured image is
// encoded in the format asked for.
TEST_F(ZRUtilsSnapshot, SavingWritesWhatIsHeldOrReportsFailure) {
  const std::string png = writeSolidPng("held.png", 30, 20, kRed);
  const std::string jpg = tempDir() + "held.jpg";
  RefPtr<engine::Image> jpeg = engine::Image::create();
  jpeg->initWithImageFile(png);
  // No format is passed, so the ".jpg" ending selects JPEG.
  ASSERT_TRUE(jpeg->saveToFile(jpg));
  using Type = engine::Image::FileType;
  struct Case {
    const char* what;
    // Two rows point into the strings png and jpg above, which must stay unchanged while the table
    // is in use.
    const char* hold;  // "capture", a file, or "" for nothing
    std::string path;
    bool asJpeg;
    bool written;
    // Looked at only in rows where a file is written; the failing rows carry Unknown as a filler.
    Type type;
  } cases[] = {
      {"capture as PNG", "capture", tempDir() + "a.png", false, true, Type::Png},
      {"capture as JPEG", "capture", tempDir() + "a.jpg", true, true, Type::Jpeg},
      {"PNG file as JPEG: converted", png.c_str(), tempDir() + "b.jpg", true, true, Type::Jpeg},
      {"PNG file as PNG: copied", png.c_str(), tempDir() + "b.png", false, true, Type::Png},
      {"JPEG file: copied", jpg.c_str(), tempDir() + "c.jpg", true, true, Type::Jpeg},
      {"nothing held", "", tempDir() + "d.png", false, false, Type::Unknown},
      {"folder missing", "capture", tempDir() + "no/such/folder/e.png", false, false,
       Type::Unknown},
      {"file folder missing", jpg.c_str(), tempDir() + "no/such/f.jpg", true, false, Type::Unknown},
  };
  engine::Scene* scene = runTwoColourScene();
  for (const Case& c : cases) {
    // Without this the row "nothing held" would save the picture of the row before it.
    ZRUtils::releaseLastScreenShot();
    // Makes the comparison below one of text; comparing the char pointers would compare addresses.
    const std::string hold = c.hold;
    if (hold == "capture") {
      ASSERT_NE(ZRUtils::captureScreen(scene, {0, 0, 40, 30}, false), nullptr);
    } else if (!hold.empty()) {
      ASSERT_NE(ZRUtils::captureScreenFromFile(hold), nullptr) << c.what;
    }
    // Empties the log after the capture, so a line found below must come from the save.
    clearLog();
    EXPECT_EQ(ZRUtils::saveLastScreenShot(c.path, c.asJpeg, false), c.written) << c.what;
    EXPECT_EQ(fs::exists(c.path), c.written) << c.what;
    if (c.written) {
      EXPECT_EQ(fileType(c.path), c.type) << c.what;
    } else {
      EXPECT_FALSE(logLines().empty()) << c.what << ": the failure is logged";
    }
  }
  // JPEG is lossy, so decoding and encoding again would be likely to change the bytes; equal bytes
  // point to a plain copy.
  EXPECT_EQ(fileBytes(tempDir() + "c.jpg"), fileBytes(jpg)) << "a byte-for-byte copy";
  EXPECT_EQ(fileBytes(tempDir() + "b.png"), fileBytes(png));
}

// Red 255 at alpha 128 is held as 255 * 128 / 255 = 128. The written copy is divided back, 128 *
// 255 / 128 = 255, with a few units allowed for rounding.
TEST_F(ZRUtilsSnapshot, UnpremultiplyingChangesOnlyTheWrittenCopy) {
  engine::Scene* scene = engine::Scene::create();
  scene->addChild(engine::LayerColor::create({255, 0, 0, 128}));
  runAndDraw(scene);
  ASSERT_NE(ZRUtils::captureScreen(scene, {0, 0, 8, 8}, false), nullptr);
  const Color4B held = ZRUtils::getLastScreenShotImage()->getPixel(4, 4);
  EXPECT_NEAR(held.r, 128, 2) << "captured colours are premultiplied";
  EXPECT_NEAR(held.a, 128, 2);
  // The second round catches a save that divides the held image itself: the first file would still
  // be right, but the held red would have risen from 128 to 255.
  for (int round = 0; round < 2; ++round) {
    const std::string path = tempDir() + "straight" + std::to_string(round) + ".png";
    ASSERT_TRUE(ZRUtils::saveLastScreenShot(path, false, true));
    RefPtr<engine::Image> written = readStraight(path);
    ASSERT_TRUE(written);
    EXPECT_NEAR(written->getPixel(4, 4).r, 255, 3) << round << ": divided once, never twice";
    EXPECT_NEAR(written->getPixel(4, 4).a, 128, 2);
    EXPECT_EQ(ZRUtils::getLastScreenShotImage()->getPixel(4, 4).r, held.r);
  }
}

// This overload picks the path itself: the folder named by the host plus "screenshot" and an
// ending chosen by the first argument, true for JPEG. It returns the path, or an empty string on
// failure.
TEST_F(ZRUtilsSnapshot, TemporaryFolderAnswersAreChecked) {
  engine::Scene* scene = runTwoColourScene();
  ASSERT_NE(ZRUtils::captureScreen(scene, {0, 0, 16, 16}, false), nullptr);
  EXPECT_EQ(ZRUtils::saveLastScreenShot(true, false), "") << "the host gave no folder";
  EXPECT_TRUE(logContains("no temporary folder"));

  // The save has to add the "/" and create the folder; the answer with a final "/" further down
  // must not end up with two.
  host().answers[ZRActionTemporaryFolder] = tempDir() + "tmp";  // no final "/", not made yet
  std::string path = ZRUtils::saveLastScreenShot(true, false);
  EXPECT_EQ(path, tempDir() + "tmp/screenshot.jpg");
  EXPECT_EQ(fileType(path), engine::Image::FileType::Jpeg);

  host().answers[ZRActionTemporaryFolder] = tempDir() + "tmp/";
  path = ZRUtils::saveLastScreenShot(false, false);
  EXPECT_EQ(path, tempDir() + "tmp/screenshot.png");
  EXPECT_EQ(fileType(path), engine::Image::FileType::Png);
}

TEST_F(ZRUtilsSnapshot, HostFoldersThatLeadElsewhereAreRefused) {
  engine::Scene* scene = runTwoColourScene();
  ASSERT_NE(ZRUtils::captureScreen(scene, {0, 0, 16, 16}, false), nullptr);
  // Both folders exist, so a save that followed these answers could really write there, and a
  // refusal can't be put down to a missing folder.
  fs::create_directories(tempDir() + "album");
  fs::create_directories(tempDir() + "outside");
  const std::string answers[] = {
      tempDir() + "album/../outside",           // leaves the album
      "////",                                   // the root of the file system
      "album",                                  // relative: wherever the game runs
      tempDir() + std::string("album\0/x", 8),  // cut short at the NUL
  };
  for (const std::string& answer : answers) {
    SCOPED_TRACE(answer);
    // Each answer must produce its own refusal line; one left from the round before would satisfy
    // the checks.
    clearLog();
    host().answers[ZRActionAlbumFolder] = answer;
    EXPECT_FALSE(ZRUtils::saveLastScreenShotToSystemAlbum("Whelpling", true, false));
    EXPECT_TRUE(logContains("album folder")) << "no line names the refusal";
    EXPECT_TRUE(logContains("refused"));
    // The same answer now serves as the temporary folder, so both folder requests are held to the
    // same rules.
    host().answers[ZRActionTemporaryFolder] = answer;
    EXPECT_EQ(ZRUtils::saveLastScreenShot(true, false), "");
    EXPECT_TRUE(logContains("temporary folder"));
  }
  EXPECT_TRUE(fs::is_empty(tempDir() + "outside"));
  EXPECT_TRUE(fs::is_empty(tempDir() + "album"));
  EXPECT_TRUE(host().withAction(ZRActionAddToAlbum).empty());
  EXPECT_TRUE(host().withAction(ZRActionMessage).empty()) << "no \"Success!\"";
}

TEST_F(ZRUtilsSnapshot, AlbumRefusesAFailedWriteWithoutSuccess) {
  engine::Scene* scene = runTwoColourScene();
  // Unlike the temporary folder, a missing album folder isn't created, so the write fails. The
  // host must then get neither the request to add the photo nor the success message.
  host().answers[ZRActionAlbumFolder] = tempDir() + "no/such/album";
  ASSERT_NE(ZRUtils::captureScreen(scene, {0, 0, 16, 16}, false), nullptr);
  EXPECT_FALSE(ZRUtils::saveLastScreenShotToSystemAlbum("Whelpling", true, false));
  EXPECT_TRUE(host().withAction(ZRActionAddToAlbum).empty());
  EXPECT_TRUE(host().withAction(ZRActionMessage).empty()) << "no \"Success!\"";

  host().answers[ZRActionAlbumFolder] = "";
  EXPECT_FALSE(ZRUtils::saveLastScreenShotToSystemAlbum("Whelpling", true, false));
  ZRUtils::releaseLastScreenShot();
  // The folder is usable this time, which leaves the missing picture as the reason for the
  // failure.
  host().answers[ZRActionAlbumFolder] = tempDir();
  EXPECT_FALSE(ZRUtils::saveLastScreenShotToSystemAlbum("Whelpling", true, false)) << "none held";
  EXPECT_TRUE(host().withAction(ZRActionMessage).empty());
}

TEST_F(ZRUtilsSnapshot, PhotosLandInTheDesktopAlbumAsImageFiles) {
  auto desktop = std::make_shared<DesktopBridgeHost>(
      DesktopBridgeHost::Options{tempDir() + "data", "1.0", nullptr});
  std::vector<DesktopMessageBox> boxes;
  // The answer function keeps a reference to boxes, so no message box may be opened once the test
  // body has ended.
  desktop->setMessageBoxAnswer([&boxes](const DesktopMessageBox& box) {
    boxes.push_back(box);
    return 0;
  });
  ZRUtils::setBridgeHost(desktop);
  engine::Scene* scene = runTwoColourScene();
  ASSERT_NE(ZRUtils::captureScreen(scene, false), nullptr);

  // Two photos within the same second get two files.
  ASSERT_TRUE(ZRUtils::saveLastScreenShotToSystemAlbum("Whelpling", true, false));
  ASSERT_TRUE(ZRUtils::saveLastScreenShotToSystemAlbum("Whelpling", true, false));
  // Photo names are the prefix plus the time text. The first photo takes the plain name, and the
  // second finds it in use and gets "_2" before the ending.
  const std::string stem = desktop->albumFolder() + "/Whelpling" + ZRUtils::getSystemYMDHMS();
  for (const std::string& path : {stem + ".jpg", stem + "_2.jpg"}) {
    ASSERT_TRUE(fs::exists(path)) << path;
    RefPtr<engine::Image> photo = engine::Image::create();
    // Decoding the file proves more than its existence: a truncated or mislabelled photo would
    // fail here or at the type and size checks.
    ASSERT_TRUE(photo->initWithImageFile(path)) << path;
    EXPECT_EQ(photo->getFileType(), engine::Image::FileType::Jpeg);
    EXPECT_EQ(photo->getWidth(), 1363);
    EXPECT_EQ(photo->getHeight(), 768);
  }
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].title, "Success!");
  EXPECT_EQ(boxes[0].message, "The picture that created has been added into your Photos Album!");

  ASSERT_TRUE(ZRUtils::saveLastScreenShotToSystemAlbum("Whelpling", false, false));
  // No "_2" here although the ".jpg" with the same stem exists: a name counts as taken only
  // together with its ending.
  EXPECT_EQ(fileType(stem + ".png"), engine::Image::FileType::Png);
}

}  // namespace
