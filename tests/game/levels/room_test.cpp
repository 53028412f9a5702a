// The room level, headless: building, the bar and its swatch column, placing, restyling and
// removing every kind of furniture, taps on the placed pieces, stars and the next button, the
// stored room, and the category and style numbers it never trusts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/game_data_manager.h"
#include "components/gv_popup_menu.h"
#include "engine/scene/layer_color.h"
#include "framework/layout/zr_layer_json.h"
#include "game/nursery_room.h"
#include "tests/game/levels/room_fixture.h"

namespace game_testing {
namespace {

using R = P003_Room;
using N = NurseryRoom;

// Checks the level twice: as built, before any scene runs it, and again after start() has entered
// it and waited out the bar's slide. The piece sprites exist from the beginning and are merely
// hidden, so the other tests can fetch one through piece() before anything is placed. The
// pendant's skeleton is different: it exists only while a pendant is placed.
TEST_F(RoomTest, BuildsTheRoomWithEveryPieceHiddenAndTheBarOffTheRightEdge) {
  // Before it is on the stage: the bar waits just off the right edge.
  engine::RefPtr<R> waiting = PBase::createLayer<R>();
  ASSERT_NE(waiting, nullptr);
  engine::Node* waitingBar = waiting->layoutNode(R::kBarLayer);
  ASSERT_NE(waitingBar, nullptr);
  // 1363 + 250 = 1613 while waiting. After start() the same bar rests at 1353, so the slide covers
  // 260 points.
  EXPECT_FLOAT_EQ(waitingBar->getPositionX(), 1363.0f + 250.0f);

  R* room = start();
  ASSERT_NE(room, nullptr);
  for (const char* name :
       {"layer_bar",  "layer_item",      "sky",         "layer_btn", "next_btn",
        "infanette",  "infanette_front", "mattess",     "quilt",     "pendant",
        "lamp",       "lamp_light",      "toy",         "carpet",    "lamp_click",
        "toy_click",  "pendant_click",   "quilt_click", "item_01",   "item_07",
        "bar_01_btn", "bar_07_img"})
    EXPECT_NE(node(name), nullptr) << name;
  for (const char* name : {"infanette", "infanette_front", "mattess", "quilt", "pendant", "lamp",
                           "lamp_light", "toy", "carpet"}) {
    auto* sprite = dynamic_cast<ZRSprite*>(node(name));
    ASSERT_NE(sprite, nullptr) << name;
    EXPECT_FALSE(sprite->isVisible()) << name;
    // A piece keeps its state on its own sprite: the user string says whether it is placed, and
    // the user tag holds the style number, with 0 for no style. The tag is a float, hence the
    // float comparisons here and in the later tests.
    EXPECT_EQ(sprite->getUserString(), R::kNotDecorated) << name;
    EXPECT_EQ(sprite->getUserTag(), 0.0f) << name;
  }
  EXPECT_FALSE(node(R::kNextButton)->isVisible());
  // In: its right edge 10 points inside the window.
  EXPECT_FLOAT_EQ(node(R::kBarLayer)->getPositionX(), 1363.0f - 10.0f);
  // The sky behind the window, and the clouds drifting across it.
  bool sky = false;
  // Each LayerColor child overwrites the result, so the last one among the sky's children decides
  // it.
  for (const auto& child : node(R::kSky)->getChildren())
    if (auto* colour = dynamic_cast<engine::LayerColor*>(child.get()))
      sky = colour->getColor() == engine::Color3B{180, 216, 243};
  EXPECT_TRUE(sky);
  // Taken by value, so it still holds the old place after the clouds have moved. Only a difference
  // in x is asked for, which leaves direction and speed free.
  const engine::Vec2 cloud = node("cloud1")->getPosition();
  stepSeconds(1.0);
  EXPECT_NE(node("cloud1")->getPosition().x, cloud.x);
  EXPECT_FALSE(logContains("error"));
}

TEST_F(RoomTest, TheBarFitsTheHeightAWindowShows) {
  // A tall phone shows less than the bar's height; a 4:3 screen shows all of it.
  for (const engine::Size frame : {engine::Size{2436.0f, 1125.0f}, engine::Size{1024.0f, 768.0f}}) {
    SCOPED_TRACE(frame.width);
    // The frame must be set before the visible origin and size are read and before the level
    // starts, because both depend on it. The two frames are about 2.17:1 and 1.33:1, and each pass
    // starts a level of its own.
    director()->getView()->setFrameSize(frame);
    const engine::Vec2 origin = director()->getVisibleOrigin();
    const engine::Size visible = director()->getVisibleSize();
    R* room = start();
    ASSERT_NE(room, nullptr);
    auto* bar = ZRBase::convertToZRBase(node(R::kBarLayer));
    ASSERT_NE(bar, nullptr);
    // World coordinates take in the scale and position of the bar's parents, so the box can be
    // compared directly with the visible area. That area need not begin at zero, which is why each
    // limit is counted from the origin.
    const engine::Rect box = bar->getContentRectInWorld();
    EXPECT_GE(box.getMinY(), origin.y);
    EXPECT_LE(box.getMaxY(), origin.y + visible.height);
    EXPECT_LE(box.getMaxX(), origin.x + visible.width);
    // Fitting inside the window is not enough: a bar pushed against the top or the bottom would
    // pass the limits above, so its middle is held to within one point of the window's middle.
    EXPECT_NEAR(box.getMidY(), origin.y + visible.height / 2.0f, 1.0f);
    // Each category's button inside what shows.
    for (int type = 1; type <= NurseryRoom::kKindCount; ++type) {
      const engine::Rect button =
          ZRBase::convertToZRBase(node(P003Item::nameOf(type)))->getContentRectInWorld();
      EXPECT_GE(button.getMinY(), origin.y) << type;
      EXPECT_LE(button.getMaxY(), origin.y + visible.height) << type;
    }
  }
}

TEST_F(RoomTest, TheColumnShowsTheCategorysSwatchesSpreadEvenly) {
  R* room = start();
  ASSERT_NE(room, nullptr);
  // The expected layout of one column: how many swatches it has, how tall each is, and the file
  // its second swatch shows.
  struct Case {
    int type;
    int swatches;
    float height;
    const char* secondPicture;
  };
  const Case cases[] = {
      {N::kBed, 3, 120.0f, "game/P003/item/infanette2_1.png"},
      {N::kCarpet, 4, 100.0f, "game/P003/item/carpet2.png"},
      {N::kQuilt, 5, 90.0f, "game/P003/item/quilt2.png"},
  };
  for (const Case& c : cases) {
    // The bed is the current category when the level starts, and the current button refuses a
    // press, so its column is checked without a tap.
    if (c.type != N::kBed) chooseCategory(c.type);
    EXPECT_EQ(room->getCurrentItem()->getType(), c.type);
    // The column is 500 points high, and what the swatches leave free is shared equally above,
    // between and below them. Three bed swatches of 120 leave 140 for four gaps of 35; four
    // carpets of 100 leave 100 for five gaps of 20.
    const float gap = (500.0f - c.swatches * c.height) / (c.swatches + 1);
    for (int i = 1; i <= c.swatches; ++i) {
      engine::Node* swatch = swatchArea(i);
      ASSERT_NE(swatch, nullptr) << c.type << " " << i;
      // Positions count down from the top of the column to the middle of a swatch. For the bed
      // that gives 500 - 35 - 60 = 405, then 250, then 95, so the last one also ends 35 points
      // above the bottom.
      EXPECT_NEAR(swatch->getPositionY(), 500.0f - i * gap - c.height * (i - 0.5f), 0.01f);
      EXPECT_FLOAT_EQ(swatch->getPositionX(), 50.0f);
      ZRBase* area = ZRBase::convertToZRBase(swatch->getChildByTag(R::kTagSwatchArea));
      ASSERT_NE(area, nullptr);
      // The tap area itself carries the choice, with the category's name in its user string and
      // the style number in its user tag.
      EXPECT_EQ(area->getUserString(), P003Item::nameOf(c.type));
      EXPECT_EQ(area->getUserTag(), static_cast<float>(i));
    }
    // One number past the last must find nothing, or swatches of the previous column could have
    // been left behind.
    EXPECT_EQ(swatchArea(c.swatches + 1), nullptr);
    auto* picture = dynamic_cast<ZRSprite*>(swatchArea(2)->getChildByTag(R::kTagSwatchPicture));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getSpriteFileName(), c.secondPicture);
  }
  chooseCategory(N::kBed);
  // A bed is drawn in two parts, so its swatch has a second picture under a tag of its own, taken
  // from the file ending in _2.
  auto* front = dynamic_cast<ZRSprite*>(swatchArea(3)->getChildByTag(R::kTagSwatchFront));
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(front->getSpriteFileName(), "game/P003/item/infanette3_2.png");
}

TEST_F(RoomTest, EachKindIsPlacedWithItsStyleAndWinsItsStarOnce) {
  R* room = start();
  ASSERT_NE(room, nullptr);
  struct Case {
    int type;
    int style;
    const char* picture;
  };
  // The bed has to come first: the mattress, the pendant and the quilt are refused without one,
  // and the star count below expects each row to succeed.
  const Case cases[] = {
      {N::kBed, 2, "game/P003/infanette/infanette2_1.png"},
      {N::kCarpet, 4, "game/P003/carpet/carpet4.png"},
      {N::kMattress, 3, "game/P003/mattess/mattess3.png"},
      {N::kLamp, 3, "game/P003/lamp/lamp3.png"},
      {N::kPendant, 2, "game/P003/pendant/pendant2.png"},
      {N::kToy, 1, "game/P003/toy/toy1.png"},
      {N::kQuilt, 5, "game/P003/quilt/quilt5.png"},
  };
  int stars = 0;
  for (const Case& c : cases) {
    // Sounds are counted from the start of the test, so the count before the tap is kept and
    // exactly one more is expected after it.
    const int placements = timesPlayed("sound/general_correct1.mp3");
    furnish(c.type, c.style);
    ZRSprite* sprite = piece(c.type);
    EXPECT_EQ(sprite->getSpriteFileName(), c.picture) << c.type;
    EXPECT_EQ(sprite->getUserTag(), static_cast<float>(c.style)) << c.type;
    EXPECT_EQ(sprite->getUserString(), R::kDecorated) << c.type;
    // The pendant's sprite still receives the picture, style and placed mark like the others, but
    // stays hidden because the skeleton is drawn in its stead.
    EXPECT_EQ(sprite->isVisible(), c.type != N::kPendant) << "the pendant shows as a skeleton";
    EXPECT_EQ(room->getSelectedStyle(c.type), c.style);
    // The expected count goes up inside the assertion, which is sound because EXPECT_EQ evaluates
    // its arguments once.
    EXPECT_EQ(room->getStarCount(), ++stars);
    // The star is added next to the category's picture, under the same parent, and is found by the
    // category's name plus the star suffix.
    EXPECT_NE(node(P003Item::nameOf(c.type) + "_img")
                  ->getParent()
                  ->getChildByName(P003Item::nameOf(c.type) + R::kStarSuffix),
              nullptr);
    EXPECT_EQ(timesPlayed("sound/general_correct1.mp3"), placements + 1);
    // The check mark beside the chosen swatch.
    ASSERT_NE(room->getCheckMark(), nullptr);
    EXPECT_TRUE(room->getCheckMark()->isVisible());
    EXPECT_EQ(room->getCheckMark()->getPosition(),
              (swatchArea(c.style)->getPosition() + engine::Vec2{30.0f, -40.0f}));
  }
  EXPECT_TRUE(room->isBedPlaced());
  EXPECT_TRUE(node(R::kBedFront)->isVisible());
  EXPECT_EQ(dynamic_cast<ZRSprite*>(node(R::kBedFront))->getSpriteFileName(),
            "game/P003/infanette/infanette2_2.png");
  // The lamp's light of the same style, off until the lamp is tapped.
  EXPECT_EQ(dynamic_cast<ZRSprite*>(node(R::kLampLight))->getSpriteFileName(),
            "game/P003/lamp/light3.png");
  EXPECT_FALSE(node(R::kLampLight)->isVisible());
  // The pendant hangs as its skeleton below its picture's place; a quilt comes folded.
  ZRSkeletonAnimation* pendant = room->getPendantSkeleton();
  ASSERT_NE(pendant, nullptr);
  EXPECT_EQ(pendant->getUserTag(), 2.0f);
  // The offset depends on the style: 54 points down for style 2 here, 15 points down for style 3
  // in the next test.
  EXPECT_EQ(pendant->getPosition(), (piece(N::kPendant)->getPosition() + engine::Vec2{0, -54}));
  EXPECT_FLOAT_EQ(piece(N::kQuilt)->getScaleY(), R::kQuiltFoldedScale);
  // Seven stars: the next button shows, pulsing.
  EXPECT_TRUE(room->isAllFurnished());
  EXPECT_TRUE(node(R::kNextButton)->isVisible());
  EXPECT_NE(node(R::kNextButton)->getActionByTag(R::kTagNextPulse), nullptr);
}

// One swatch does three things depending on what is shown: it places a missing piece, restyles a
// piece shown in another style, and removes a piece shown in its own style. The carpet goes
// through them with styles 1, 3, 3 and 2.
TEST_F(RoomTest, TheShownStyleTakesThePieceAwayAndAnotherBringsItBackWithoutANewStar) {
  R* room = start();
  ASSERT_NE(room, nullptr);
  furnish(N::kCarpet, 1);
  furnish(N::kCarpet, 3);
  EXPECT_EQ(piece(N::kCarpet)->getSpriteFileName(), "game/P003/carpet/carpet3.png");
  EXPECT_EQ(room->getStarCount(), 1);
  furnish(N::kCarpet, 3);
  EXPECT_FALSE(piece(N::kCarpet)->isVisible());
  EXPECT_EQ(room->getSelectedStyle(N::kCarpet), 0);
  EXPECT_FALSE(room->getCheckMark()->isVisible());
  EXPECT_EQ(timesPlayed("sound/general_correct2.mp3"), 1);
  furnish(N::kCarpet, 2);
  EXPECT_TRUE(piece(N::kCarpet)->isVisible());
  EXPECT_EQ(room->getStarCount(), 1) << "the star of a category is won once";

  // The bed takes what lies on it away with it; the pendant's skeleton goes too.
  furnish(N::kBed, 1);
  // These three can be placed only because the bed went in just before them. Removing that bed
  // further down must clear all three as well, since none of them may stay without it.
  furnish(N::kMattress, 2);
  furnish(N::kQuilt, 1);
  furnish(N::kPendant, 3);
  ASSERT_NE(room->getPendantSkeleton(), nullptr);
  EXPECT_EQ(room->getPendantSkeleton()->getPosition(),
            (piece(N::kPendant)->getPosition() + engine::Vec2{0, -15}));
  // The pendant's category is current at this point, so furnish() first goes back to the bed's
  // column. Style 1 is the one shown, so the tap removes the bed.
  furnish(N::kBed, 1);
  EXPECT_FALSE(room->isBedPlaced());
  for (int type : {N::kBed, N::kMattress, N::kQuilt, N::kPendant}) {
    EXPECT_EQ(room->getSelectedStyle(type), 0) << type;
    EXPECT_FALSE(piece(type)->isVisible()) << type;
  }
  EXPECT_FALSE(node(R::kBedFront)->isVisible());
  EXPECT_EQ(room->getPendantSkeleton(), nullptr);
  // Clearing the level's pointer would not be enough: a skeleton still attached to the scene would
  // go on being drawn, so the node is looked up by name too.
  EXPECT_EQ(level()->getSceneJson()->getChildByName(R::kPendantSkeletonName), nullptr);
  // Carpet, bed, mattress, quilt and pendant have each won a star. Taking pieces away does not
  // lower the count.
  EXPECT_EQ(room->getStarCount(), 5);
  // Another style of a piece shown restyles it; the same pendant style again takes it away.
  furnish(N::kBed, 2);
  furnish(N::kPendant, 1);
  furnish(N::kPendant, 1);
  EXPECT_EQ(room->getPendantSkeleton(), nullptr);
  EXPECT_EQ(room->getSelectedStyle(N::kPendant), 0);
}

TEST_F(RoomTest, WhatLiesOnTheBedWaitsForABedAndPointsAtIt) {
  R* room = start();
  ASSERT_NE(room, nullptr);
  // The hint moves the bed's picture in the bar, so that picture shows both that the hint runs and
  // that it has been cleaned up.
  ZRSprite* bedImage = dynamic_cast<ZRSprite*>(node("bar_01_img"));
  for (int type : {N::kMattress, N::kPendant, N::kQuilt}) {
    furnish(type, 1);
    // A refused tap leaves no trace in the room: no style, no visible piece, no skeleton and no
    // star. The hint is its only effect.
    EXPECT_EQ(room->getSelectedStyle(type), 0) << type;
    EXPECT_FALSE(piece(type)->isVisible()) << type;
    EXPECT_EQ(room->getPendantSkeleton(), nullptr);
    EXPECT_EQ(room->getStarCount(), 0);
    EXPECT_TRUE(room->isArrowTipRunning()) << type;
    EXPECT_NE(bedImage->getActionByTag(R::kTagArrowTipAction), nullptr);
    // Another category ends the hint on the next frame.
    chooseCategory(N::kCarpet);
    step();
    EXPECT_FALSE(room->isArrowTipRunning()) << type;
  }
  // Left alone, the hint ends after 2 s; the arrow rests and the bed's picture stands straight.
  furnish(N::kQuilt, 2);
  ASSERT_TRUE(room->isArrowTipRunning());
  stepSeconds(1.0);
  furnish(N::kQuilt, 3);  // a second try while it runs starts its time again
  // Without a restart the hint would be over by now, with at least 1.0 + 1.5 = 2.5 s gone since
  // the first try. Counted from the second try it is 1.5 s plus the wait inside furnish(), which
  // has to stay under 2 s for the next check to hold; the further 0.6 s then takes it past the
  // end.
  stepSeconds(1.5);
  EXPECT_TRUE(room->isArrowTipRunning());
  stepSeconds(0.6);
  EXPECT_FALSE(room->isArrowTipRunning());
  EXPECT_EQ(room->getArrowTip()->getPosition(), (engine::Vec2{-100.0f, -100.0f}));
  EXPECT_EQ(bedImage->getActionByTag(R::kTagArrowTipAction), nullptr);
  // Stopping an action leaves a node at whatever angle it had reached, so the rotation has to be
  // set back as well.
  EXPECT_FLOAT_EQ(bedImage->getRotation(), 0.0f);
  // With a bed they are placed.
  furnish(N::kBed, 1);
  furnish(N::kQuilt, 2);
  EXPECT_TRUE(piece(N::kQuilt)->isVisible());
}

TEST_F(RoomTest, CategoryButtonsChangeTheColumnOnlyWhenReleasedOnThemselves) {
  R* room = start();
  ASSERT_NE(room, nullptr);
  auto* bedButton = dynamic_cast<ZRSprite*>(node("bar_01_btn"));
  auto* carpetButton = dynamic_cast<ZRSprite*>(node("bar_02_btn"));
  EXPECT_EQ(room->getCurrentButton(), bedButton);
  // The current button refuses a press: the column stays.
  chooseCategory(N::kBed);
  // The refusal shows in the silence: an accepted change of category plays this sound, as the
  // carpet does below.
  EXPECT_EQ(timesPlayed("sound/P008_button1.mp3"), 0);
  // Pressed: dimmed and grey; released away from the bar: nothing changes.
  const engine::Vec2 carpet = middle(node("bar_02"));
  // The press is played out step by step instead of through chooseCategory(), because the dimmed
  // look exists only between touch and release.
  touchBegan(0, carpet);
  step();
  EXPECT_EQ(carpetButton->getOpacity(), 180);
  EXPECT_EQ(carpetButton->getColor(), (engine::Color3B{166, 166, 166}));
  touchMoved(0, {400.0f, 400.0f});
  step();
  touchEnded(0, {400.0f, 400.0f});
  step();
  EXPECT_EQ(carpetButton->getOpacity(), 255);
  EXPECT_EQ(carpetButton->getColor(), (engine::Color3B{255, 255, 255}));
  EXPECT_EQ(room->getCurrentItem()->getType(), N::kBed);
  EXPECT_NE(swatchArea(3), nullptr);
  // Swatch 4 tells the two columns apart, as the bed has three styles and the carpet four.
  EXPECT_EQ(swatchArea(4), nullptr);
  // Released on it: the carpet's column, with the button's sound.
  chooseCategory(N::kCarpet);
  EXPECT_EQ(room->getCurrentItem()->getType(), N::kCarpet);
  EXPECT_EQ(room->getCurrentButton(), carpetButton);
  // The current button is raised to order 1 and falls back to 0 when another one takes over, so
  // one button at a time stands in front.
  EXPECT_EQ(carpetButton->getLocalZOrder(), 1);
  EXPECT_NE(swatchArea(4), nullptr);
  EXPECT_EQ(timesPlayed("sound/P008_button1.mp3"), 1);
  chooseCategory(N::kToy);
  EXPECT_EQ(carpetButton->getLocalZOrder(), 0);
}

TEST_F(RoomTest, PlacedPiecesAnswerTaps) {
  R* room = start();
  ASSERT_NE(room, nullptr);
  // The lamp: only once placed; its light and the room's brightening come and go.
  tapOn(node(R::kLampArea));
  EXPECT_FALSE(node(R::kLampLight)->isVisible());
  furnish(N::kLamp, 2);
  tapOn(node(R::kLampArea));
  EXPECT_TRUE(node(R::kLampLight)->isVisible());
  // The brightening is a separate node that exists only while the lamp is lit. It is looked up by
  // its tag again after each change, since the pointer must not be used once the node has been
  // removed.
  engine::Node* overlay = level()->getSceneJson()->getChildByTag(R::kTagLightOverlay);
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->getLocalZOrder(), R::kZOrderLightOverlay);
  EXPECT_EQ(timesPlayed("sound/General_lighton.mp3"), 1);
  tapOn(node(R::kLampArea));  // within its pause: refused
  EXPECT_TRUE(node(R::kLampLight)->isVisible());
  // Long enough for the lamp's area to accept a tap again after the pause that refused the
  // previous one.
  stepSeconds(0.35);
  tapOn(node(R::kLampArea));
  EXPECT_FALSE(node(R::kLampLight)->isVisible());
  EXPECT_EQ(level()->getSceneJson()->getChildByTag(R::kTagLightOverlay), nullptr);
  // A lamp taken away takes its light and the brightening with it.
  stepSeconds(0.35);
  tapOn(node(R::kLampArea));
  // Style 2 is the one shown, so this removes the lamp while it is lit.
  furnish(N::kLamp, 2);
  EXPECT_FALSE(node(R::kLampLight)->isVisible());
  EXPECT_EQ(level()->getSceneJson()->getChildByTag(R::kTagLightOverlay), nullptr);

  // The toy hops and lands where it stood.
  furnish(N::kToy, 3);
  // Kept by value before the tap, as the hop changes the sprite's own position.
  const engine::Vec2 rest = piece(N::kToy)->getPosition();
  tapOn(node(R::kToyArea));
  stepSeconds(0.05);
  // At 0.05 s the toy is caught on its way through the hop. By 0.35 s in all it is back to within
  // 0.01 of its starting height, so repeated taps cannot make it drift.
  EXPECT_GT(piece(N::kToy)->getPositionY(), rest.y + 10.0f);
  EXPECT_EQ(timesPlayed("sound/P007_toy.mp3"), 1);
  stepSeconds(0.3);
  EXPECT_NEAR(piece(N::kToy)->getPositionY(), rest.y, 0.01f);
  tapOn(node(R::kToyArea));  // within the hop and its pause
  EXPECT_EQ(timesPlayed("sound/P007_toy.mp3"), 1);

  // The pendant swings once; its area waits for the swing.
  furnish(N::kBed, 1);
  furnish(N::kPendant, 1);
  tapOn(node(R::kPendantArea));
  // Which animation plays depends on the style: style 1 uses this name, style 3 the separate one
  // checked below.
  EXPECT_EQ(room->getPendantSkeleton()->getPlayingAnimationName(0), R::kPendantAnimation);
  EXPECT_NE(node(R::kPendantArea)->getActionByTag(R::kTagPendantSwing), nullptr);
  EXPECT_FALSE(ZRBase::convertToZRBase(node(R::kPendantArea))->isEnabled());
  EXPECT_EQ(timesPlayed("sound/P003_lamp.mp3"), 1);
  // Restyled mid-swing: the swing stops and the area is free again.
  furnish(N::kPendant, 3);
  // The disabled area is normally freed when the swing ends. If a restyle stopped the swing
  // without freeing it, the new pendant would never answer a tap.
  EXPECT_TRUE(ZRBase::convertToZRBase(node(R::kPendantArea))->isEnabled());
  tapOn(node(R::kPendantArea));
  EXPECT_EQ(room->getPendantSkeleton()->getPlayingAnimationName(0), R::kPendantAnimationStyle3);
  stepSeconds(3.0);
  EXPECT_TRUE(ZRBase::convertToZRBase(node(R::kPendantArea))->isEnabled());
}

// The cases run on one quilt, and each starts from the scale the case before it left, so their
// order matters. A scale of 0.6 is folded and 1.0 is spread.
TEST_F(RoomTest, TheQuiltIsSpreadByPullingUpAndFoldedByPushingDown) {
  R* room = start();
  ASSERT_NE(room, nullptr);
  furnish(N::kBed, 1);
  furnish(N::kQuilt, 1);
  ZRSprite* quilt = piece(N::kQuilt);
  engine::Node* area = node(R::kQuiltArea);
  const engine::Vec2 centre = middle(area);
  const engine::Vec2 place = area->getPosition();
  struct Case {
    const char* what;
    engine::Vec2 sideways;  // the finger first goes this far to the side
    // Where the finger ends, measured from the middle of the area like the sideways part, not from
    // where the sideways part stopped.
    engine::Vec2 to;
    float before;
    float after;
  };
  const Case cases[] = {
      {"pulled up from folded: spread", {}, {0.0f, 100.0f}, 0.6f, 1.0f},
      {"pulled further up: stays spread", {}, {0.0f, 100.0f}, 1.0f, 1.0f},
      {"pushed down from spread: folded", {}, {0.0f, -100.0f}, 1.0f, 0.6f},
      {"pushed down from folded: stays", {}, {0.0f, -100.0f}, 0.6f, 0.6f},
      {"pulled up far to the side: refused", {200.0f, 0.0f}, {200.0f, 100.0f}, 0.6f, 0.6f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(quilt->getScaleY(), c.before, 0.001f) << c.what;
    touchBegan(0, centre);
    step();
    // Ten steps to the side come first; where the case has no sideways part the finger just rests
    // for ten frames. The last case moves 20 points a step.
    for (int i = 1; i <= 10; ++i) {
      touchMoved(0, centre + c.sideways * (static_cast<float>(i) / 10.0f));
      step();
    }
    // The vertical part goes in 40 small steps of 2.5 points, one per frame, so the level sees a
    // slow drag and not a single jump.
    for (int i = 1; i <= 40; ++i) {
      touchMoved(0, centre + c.sideways + (c.to - c.sideways) * (static_cast<float>(i) / 40.0f));
      step();
    }
    EXPECT_EQ(area->getPosition(), place) << "the area never moves: " << c.what;
    touchEnded(0, centre + c.to);
    // The change of scale is given time to finish before it is measured.
    stepSeconds(0.3);
    EXPECT_NEAR(quilt->getScaleY(), c.after, 0.001f) << c.what;
  }
  // Taken away with the bed, it comes back folded.
  furnish(N::kBed, 1);
  // The first tap removed the bed and the quilt with it; this one puts the bed back, without which
  // the quilt would be refused.
  furnish(N::kBed, 1);
  furnish(N::kQuilt, 1);
  EXPECT_FLOAT_EQ(quilt->getScaleY(), 0.6f);
}

TEST_F(RoomTest, NextStoresWhatTheRoomShowsAndFinishesTheLevel) {
  // Set before the level starts, because the progress checked at the end is stored under this
  // dog's name.
  GameDataManager::getInstance()->setCurrentDogName("Cara");
  R* room = start();
  ASSERT_NE(room, nullptr);
  // Not before the room is furnished.
  tapOn(node(R::kNextButton));
  EXPECT_FALSE(room->isAllFurnished());
  EXPECT_FALSE(store().hasKey("Whelpling_p003_infanette"));

  furnish(N::kBed, 2);
  furnish(N::kCarpet, 3);
  furnish(N::kMattress, 1);
  furnish(N::kLamp, 3);
  furnish(N::kPendant, 2);
  furnish(N::kToy, 4);
  furnish(N::kQuilt, 2);
  ASSERT_TRUE(room->isAllFurnished());
  // Its star stays won, so the room still counts as furnished and can be finished with the toy
  // missing.
  furnish(N::kToy, 4);  // taken away again: stored as taken away
  // The next button stands in the menu's column, one row below the menu button and the
  // more-games button that stays under it.
  GVPopupMenu* menu = room->getPopupMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->getButtonByTag(PBase::kTagMoreGames), nullptr);
  const engine::Vec2 menuButton = middle(menu->getButtonByTag(PBase::kTagMoreGames));
  const engine::Vec2 next = middle(node(R::kButtonLayer));
  // One row is a button's height plus the space between buttons. The y axis points up, so the next
  // row is one step less.
  const float step = menu->getButtonSpace() + menu->getMainSize().height;
  EXPECT_NEAR(next.x, menuButton.x, 1.0f);
  EXPECT_NEAR(next.y, menuButton.y - step, 1.0f);

  tapOn(node(R::kNextButton));
  struct Stored {
    const char* key;
    int style;
  };
  const Stored stored[] = {
      {"Whelpling_p003_infanette", 2}, {"Whelpling_p003_carpet", 3},  {"Whelpling_p003_mattess", 1},
      {"Whelpling_p003_lamp", 3},      {"Whelpling_p003_pendant", 2}, {"Whelpling_p003_toy", 0},
      {"Whelpling_p003_quilt", 2},
  };
  for (const Stored& s : stored)
    EXPECT_EQ(store().getIntegerForKey(s.key, -1), s.style) << s.key;
  EXPECT_EQ(store().pendingChangeCount(), 0u) << "flushed";
  EXPECT_EQ(GameDataManager::getInstance()->getDogLevelVec("Cara"),
            (std::vector<int>{1, 0, 0, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(GameDataManager::getInstance()->getHeartNum(), 2);
  EXPECT_EQ(node(R::kNextButton)->getActionByTag(R::kTagNextPulse), nullptr);
  // What the babysitting level reads.
  EXPECT_EQ(N::read(), (N::Styles{0, 2, 3, 1, 3, 2, 0, 2}));
}

TEST_F(RoomTest, APhotoTakesTheBarAndTheNextButtonOutOfThePictureAndBringsThemBack) {
  R* room = start();
  ASSERT_NE(room, nullptr);
  furnishAll();
  ASSERT_TRUE(node(R::kNextButton)->isVisible());
  // The photo's two callbacks are called directly, so no picture is taken. The bar is hidden and
  // also moved 250 points to the right, ready to slide in again once the photo is closed.
  room->onSnapshotBefore();
  EXPECT_FALSE(node(R::kBarLayer)->isVisible());
  EXPECT_FLOAT_EQ(node(R::kBarLayer)->getPositionX(), 1353.0f + 250.0f);
  EXPECT_FALSE(node(R::kNextButton)->isVisible());
  room->onSnapshotClosed();
  stepSeconds(0.6);
  EXPECT_TRUE(node(R::kBarLayer)->isVisible());
  EXPECT_FLOAT_EQ(node(R::kBarLayer)->getPositionX(), 1353.0f);
  // Without it the room could not be finished after a photo.
  EXPECT_TRUE(node(R::kNextButton)->isVisible());
  EXPECT_NE(node(R::kNextButton)->getActionByTag(R::kTagNextPulse), nullptr);
}

// The part before the underscore may be bar or item; the number after it must be two digits from
// 01 to 07. A bare 7 is refused although its value would fit.
TEST_F(RoomTest, BarKeysParseOnlyToTheSevenCategoriesAndARefusedOneIsLogged) {
  struct Case {
    const char* name;
    int type;
  };
  const Case cases[] = {
      {"bar_01", 1},  {"bar_07", 7},  {"item_05", 5}, {"bar_00", -1}, {"bar_08", -1},
      {"bar_1x", -1}, {"bar_-1", -1}, {"7", -1},      {"", -1},       {"bar_99", -1},
  };
  for (const Case& c : cases) {
    // Emptied for each case, or the message of an earlier refusal would count for a later key that
    // is accepted.
    clearLog();
    EXPECT_EQ(P003Item::parseType(c.name), c.type) << c.name;
    EXPECT_EQ(logContains("the category key '" + std::string(c.name) + "' does not end in"),
              c.type < 0)
        << c.name;
    engine::RefPtr<P003Item> item = P003Item::create(c.name);
    // A refused key gives no item at all, so callers have to check for null before using the
    // result.
    EXPECT_EQ(item != nullptr, c.type > 0) << c.name;
    if (item != nullptr) {
      EXPECT_EQ(item->getType(), c.type);
    }
  }
  EXPECT_EQ(P003Item::nameOf(3), "bar_03");
  // A number outside 1 to 7 gives an empty name instead of a made-up one.
  EXPECT_EQ(P003Item::nameOf(8), "");
  engine::RefPtr<P003Item> quilt = P003Item::create("bar_07");
  EXPECT_STREQ(quilt->getKey(), "quilt");
  EXPECT_EQ(quilt->getItemCount(), 5);
  EXPECT_TRUE(quilt->needsBed());
}

TEST_F(RoomTest, AStoredRoomIsReadWithinEachKindsStyles) {
  struct Case {
    const char* stored;  // null: nothing stored
    int bed;
  };
  const Case cases[] = {
      {nullptr, 1}, {"2", 2}, {"0", 0}, {"3", 3}, {"4", 1}, {"-1", 1}, {"bed", 1}, {"", 1},
  };
  for (const Case& c : cases) {
    // Each pass writes or deletes the key, so nothing is left over from the case before.
    if (c.stored != nullptr) {
      store().setStringForKey("Whelpling_p003_infanette", c.stored);
    } else {
      store().deleteValueForKey("Whelpling_p003_infanette");
    }
    clearLog();
    EXPECT_EQ(N::readStyle(N::kBed), c.bed) << (c.stored != nullptr ? c.stored : "nothing");
    // A stored value is replaced by style 1 when it is not a number or lies outside 0 to 3 for the
    // bed, and the log then names the key. A missing value also reads as 1 but is not logged, and
    // a stored 0 is kept, as it means the bed was taken away.
    const bool repaired = c.stored != nullptr && c.bed == 1 && std::string(c.stored) != "1";
    EXPECT_EQ(logContains("Whelpling_p003_infanette"), repaired)
        << (c.stored != nullptr ? c.stored : "nothing");
  }
  // An unknown kind gives -1, which cannot be confused with 0 for no piece.
  EXPECT_EQ(N::readStyle(8), -1);
  // A style no kind has is stored as no piece.
  N::write({0, 9, 1, 1, 1, 1, 1, 1});
  // The list is indexed by kind, so the 9 at index 1 is the bed's. The bed has three styles, so 0
  // is written in its place.
  EXPECT_EQ(store().getIntegerForKey("Whelpling_p003_infanette", -1), 0);
}

}  // namespace
}  // namespace game_testing
