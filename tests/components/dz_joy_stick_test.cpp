// DZJoyStick on the headless harness: the knob and the reported directions for a table of
// drags, touches off the knob, and the gear sound around a drag (release, cancel, disabling).
#include "components/dz_joy_stick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "app/common.h"
#include "app/config_data_template.h"
#include "app/sound_template.h"
#include "engine/base/ref_ptr.h"
#include "engine/render/image.h"
#include "engine/scene/scene.h"
#include "tests/app/app_fixture.h"

namespace {

using engine::Vec2;

// The stick's base is 200 x 200 points (radius 50), its knob 80 x 80, centred on kCentre.
constexpr Vec2 kCentre{400.0f, 300.0f};

// Drags are driven through real touches on a running scene. The bound callbacks append every
// reported direction to moves_ and ends_, so a test clears these vectors before it counts the
// reports of one gesture.
class JoyStickTest : public app_testing::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The pictures have to be on disk before createWithFile runs, since it returns null when a
    // picture cannot be loaded.
    writePng("joy/base.png", 200, 200);
    writePng("joy/knob.png", 80, 80);
    // The gear sound gets a file of its own so that its playing can be seen.
    ConfigDataTemplate<SoundTemplate>::mapdata[DZJoyStick::kGearSoundKey].files = "sound/gear.mp3";
    std::ofstream(root() / "sound/gear.mp3") << "tone";
    // At 30 s the tone far outlasts the drags here, which step the clock by 0.2 s at most. When
    // gearPlaying() turns false, the stick has stopped the sound; it did not run out.
    setSoundLength("sound/gear.mp3", 30.0f);

    scene_ = engine::Scene::create();
    stick_ = DZJoyStick::createWithFile("joy/base.png", "joy/knob.png");
    ASSERT_TRUE(stick_);
    stick_->setPosition(kCentre);
    stick_->bindingControl(
        scene_.get(), [this](Vec2 d) { moves_.push_back(d); },
        [this](Vec2 d) { ends_.push_back(d); });
    scene_->addChild(stick_.get());
    runScene(scene_.get());
  }
  void TearDown() override {
    // The fixture's references are dropped before the base class tears down, so the stick and
    // scene do not outlive the set-up they were made in.
    stick_ = nullptr;
    scene_ = nullptr;
    AppTest::TearDown();
  }

  // Writes an opaque white picture, every byte being 255. The ASSERTs return from this helper
  // alone, so after a failure SetUp still goes on to its own check of the stick.
  void writePng(const std::string& name, int w, int h) {
    std::filesystem::create_directories((root() / name).parent_path());
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255);
    engine::RefPtr<engine::Image> image = engine::Image::create();
    ASSERT_TRUE(image->initWithRawData(pixels.data(), pixels.size(), w, h,
                                       engine::PixelFormat::RGBA8888, false));
    ASSERT_TRUE(image->saveToFile((root() / name).string()));
  }

  /// The knob's offset from the centre of the base.
  Vec2 knobOffset() const { return stick_->getKnob()->getPosition() - stick_->getCentre(); }
  bool gearPlaying() { return Common::sound.isPlaying(DZJoyStick::kGearSoundKey); }

  engine::RefPtr<engine::Scene> scene_;
  engine::RefPtr<DZJoyStick> stick_;
  // Directions in the order reported: moves_ while the drag lasts, the press included, and ends_
  // when it is over.
  std::vector<Vec2> moves_;
  std::vector<Vec2> ends_;
};

// The tolerance absorbs float rounding in the diagonal cases, such as 50 * 0.7071 = 35.36.
void expectNear(Vec2 actual, Vec2 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
  EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
}

TEST_F(JoyStickTest, InitialisationPlacesTheKnobAndTheRadius) {
  EXPECT_EQ(stick_->getRaduis(), 50);
  // The centre is in the base's own coordinates, half of 200 x 200, and not the scene position
  // kCentre.
  expectNear(stick_->getCentre(), {100, 100}, "centre");
  expectNear(knobOffset(), {0, 0}, "knob");
  EXPECT_FALSE(stick_->getOnlyAllowX());
  EXPECT_FALSE(stick_->getDisableJoyStick());
}

TEST_F(JoyStickTest, DragTable) {
  struct Case {
    const char* name;
    bool onlyAllowX;
    Vec2 begin;  // offsets from the centre
    Vec2 move;
    Vec2 knob;     // knob offset after the move
    Vec2 moveDir;  // last direction reported while moving
    Vec2 endDir;   // direction reported at release
    bool claimed;
  };
  // Each component of a unit vector at 45 degrees, about 0.7071.
  const float s = std::sqrt(0.5f);
  // With only x allowed, a drag to (30, 30) has length 42.4, inside the radius. The knob moves to
  // (30, 0) and the move report is (0.7071, 0): y is dropped without stretching x back to 1. The
  // release still reports the full (0.7071, 0.7071). In the last row the touch begins 60 points
  // out, past the knob's half width of 40 but within the base's 100, so the drag is not claimed.
  const Case cases[] = {
      {"80 right is held at the radius", false, {0, 0}, {80, 0}, {50, 0}, {1, 0}, {1, 0}, true},
      {"inside the radius follows", false, {10, 0}, {0, -30}, {0, -30}, {0, -1}, {0, -1}, true},
      {"diagonal beyond the radius",
       false,
       {0, 0},
       {100, 100},
       {50 * s, 50 * s},
       {s, s},
       {s, s},
       true},
      {"only x at 45 degrees", true, {0, 0}, {30, 30}, {30, 0}, {s, 0}, {s, s}, true},
      {"centre has no direction", false, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, true},
      {"on the base, off the knob", false, {60, 0}, {80, 0}, {0, 0}, {0, 0}, {0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    moves_.clear();
    ends_.clear();
    stick_->setOnlyAllowX(c.onlyAllowX);
    touchBegan(0, kCentre + c.begin);
    // The knob goes to the finger's place relative to the centre, not by the distance moved. In
    // the second row the touch goes from (10, 0) to (0, -30) and the knob ends at (0, -30), not at
    // (-10, -30).
    touchMoved(0, kCentre + c.move);
    EXPECT_EQ(stick_->isDragging(), c.claimed);
    expectNear(knobOffset(), c.knob, "knob");
    if (c.claimed) {
      // This has to be an ASSERT, because back() on an empty vector is undefined.
      ASSERT_FALSE(moves_.empty());
      expectNear(moves_.back(), c.moveDir, "move");
      // In the centre row the offset has length zero, and normalising it by plain division would
      // give NaN.
      EXPECT_FALSE(std::isnan(moves_.back().x) || std::isnan(moves_.back().y));
    } else {
      EXPECT_TRUE(moves_.empty());
    }
    touchEnded(0, kCentre + c.move);
    if (c.claimed) {
      ASSERT_EQ(ends_.size(), 1u);
      expectNear(ends_[0], c.endDir, "end");
    } else {
      EXPECT_TRUE(ends_.empty());
    }
    // The rows share one stick, and the next one presses near the centre, so the knob must be back
    // there first.
    stepSeconds(0.2);  // the knob goes back in 0.1 s
    expectNear(knobOffset(), {0, 0}, "knob back");
  }
}

TEST_F(JoyStickTest, DisabledStickIgnoresTouchesAndMovesFollowOnlyItsDrag) {
  stick_->setDisableJoyStick(true);
  touchBegan(0, kCentre);
  touchMoved(0, kCentre + Vec2{20, 0});
  touchEnded(0, kCentre + Vec2{20, 0});
  EXPECT_TRUE(moves_.empty());
  EXPECT_TRUE(ends_.empty());
  stick_->setDisableJoyStick(false);

  // A second finger on the knob does not take over the drag of the first.
  touchBegan(0, kCentre);
  // (5, 5) lies well within the knob, so the touch can be refused only because another finger
  // already holds the drag.
  touchBegan(1, kCentre + Vec2{5, 5});
  touchMoved(1, kCentre + Vec2{0, 40});
  touchMoved(0, kCentre + Vec2{40, 0});
  expectNear(moves_.back(), {1, 0}, "first finger");
  expectNear(knobOffset(), {40, 0}, "knob");
  // Lifting the second finger first shows that it does not end the drag: the single entry in ends_
  // must come from finger 0.
  touchEnded(1, kCentre + Vec2{0, 40});
  touchEnded(0, kCentre + Vec2{40, 0});
  ASSERT_EQ(ends_.size(), 1u);
}

TEST_F(JoyStickTest, GearSoundPlaysDuringADragAndStopsHoweverItEnds) {
  struct Case {
    const char* name;
    int ending;  // 0 release, 1 cancel, 2 disabled mid-drag
    size_t ends;
  };
  const Case cases[] = {{"release", 0, 1}, {"cancel", 1, 1}, {"disabled mid-drag", 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ends_.clear();
    stick_->setDisableJoyStick(false);
    touchBegan(0, kCentre);
    touchMoved(0, kCentre + Vec2{30, 0});
    EXPECT_TRUE(gearPlaying());
    if (c.ending == 0) touchEnded(0, kCentre + Vec2{30, 0});
    if (c.ending == 1) touchCancelled(0, kCentre + Vec2{30, 0});
    if (c.ending == 2) {
      // Disabling ends the drag by itself and reports it once. The release that follows must not
      // add a second report, hence one end in this row too.
      stick_->setDisableJoyStick(true);
      touchEnded(0, kCentre + Vec2{30, 0});  // ignored: the drag is already over
    }
    EXPECT_FALSE(gearPlaying());
    EXPECT_FALSE(stick_->isDragging());
    // Whoever steers learns that the drag is over; a release reports its direction, the
    // others report no direction.
    ASSERT_EQ(ends_.size(), c.ends);
    expectNear(ends_[0], c.ending == 0 ? Vec2{1, 0} : Vec2{0, 0}, "end");
    stepSeconds(0.2);
    expectNear(knobOffset(), {0, 0}, "knob back");
  }
}

TEST_F(JoyStickTest, BindingCanBeDroppedAndRestored) {
  // Dropping the binding clears the target and silences both callbacks, yet the stick remembers
  // them: reBindingControl() takes no arguments and brings all three back.
  stick_->unBindingControl();
  EXPECT_EQ(stick_->getBoundTarget(), nullptr);
  touchBegan(0, kCentre);
  touchMoved(0, kCentre + Vec2{20, 0});
  touchEnded(0, kCentre + Vec2{20, 0});
  EXPECT_TRUE(moves_.empty());
  EXPECT_TRUE(ends_.empty());
  stick_->reBindingControl();
  EXPECT_EQ(stick_->getBoundTarget(), scene_.get());
  touchBegan(0, kCentre);
  touchEnded(0, kCentre + Vec2{0, 20});
  // There was no touchMoved here, so the one move report comes from the press itself, and the
  // release adds none to moves_.
  EXPECT_EQ(moves_.size(), 1u);
  ASSERT_EQ(ends_.size(), 1u);
  expectNear(ends_[0], {0, 1}, "end");
}

TEST_F(JoyStickTest, CallbackMayRemoveTheStick) {
  // The callback gives up the scene's reference and the fixture's while the stick is still inside
  // its own touch handler, so the handler must cope with losing both. A null target and a null end
  // callback are accepted as well.
  stick_->bindingControl(
      nullptr,
      [this](Vec2) {
        stick_->removeFromParent();
        stick_ = nullptr;
      },
      nullptr);
  touchBegan(0, kCentre);
  // Already null after the press, because the press reports a direction before any movement.
  EXPECT_EQ(stick_, nullptr);
  touchMoved(0, kCentre + Vec2{10, 0});  // the stick is gone; nothing reaches it
  touchEnded(0, kCentre + Vec2{10, 0});
  // No release reached the stick, so its removal has to silence the gear sound.
  EXPECT_FALSE(gearPlaying());
}

TEST_F(JoyStickTest, HandlersAcceptNullEventsAndCreationRefusesMissingPictures) {
  // Without a touch there is nothing to claim, so the answer is false and no drag begins.
  EXPECT_FALSE(stick_->onTouchBegan(nullptr, nullptr));
  stick_->onTouchMoved(nullptr, nullptr);
  stick_->onTouchEnded(nullptr, nullptr);
  stick_->onTouchCancelled(nullptr, nullptr);
  EXPECT_TRUE(ends_.empty());

  // Either picture failing to load is enough to refuse the whole stick, and the log names the
  // file.
  EXPECT_EQ(DZJoyStick::createWithFile("joy/missing.png", "joy/knob.png"), nullptr);
  EXPECT_EQ(DZJoyStick::createWithFile("joy/base.png", "joy/missing.png"), nullptr);
  EXPECT_TRUE(logContains("joy/missing.png"));
  EXPECT_EQ(DZJoyStick::createWithSprite(nullptr, nullptr), nullptr);

  engine::RefPtr<engine::Sprite> base = engine::Sprite::create("joy/base.png");
  engine::RefPtr<engine::Sprite> knob = engine::Sprite::create("joy/knob.png");
  engine::RefPtr<DZJoyStick> fromSprites = DZJoyStick::createWithSprite(base.get(), knob.get());
  ASSERT_TRUE(fromSprites);
  // Built from ready sprites, the stick must work out the same radius as it does from the files.
  EXPECT_EQ(fromSprites->getRaduis(), 50);
  EXPECT_EQ(fromSprites->getKnob()->getContentSize().width, 80.0f);
}

}  // namespace
