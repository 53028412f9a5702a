// The welcome scene on the headless harness with the placeholder pack: what its creation
// builds, the logo's sequence and onAniCompleted, the start-press table (early press, busy
// logo, idle logo, presses too close together), the toolbar and the information dialog.
#include "game/welecome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/game_number.h"
#include "app/p_loader.h"
#include "components/gv_modal_dialog.h"
#include "engine/base/background_work.h"
#include "engine/scene/layer_color.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/layout/zr_layer_json_preload.h"
#include "framework/utils/bridge_host.h"
#include "game/app/scene_table.h"
#include "game/app/splash.h"
#include "game/info_dialog.h"
#include "game/main_scene.h"
#include "tests/game/game_assets_fixture.h"

namespace game_testing {
namespace {

using engine::Vec2;

// Fixture for tests that drive a real welcome scene. SetUp registers the scenes and fills in the
// version and settings that the buttons later send out; runWelcome starts a scene, and a test then
// moves time with step and stepSeconds, presses with tap, and reads the outcome from the scene's
// getters, the host's recorded requests, the store and the sound counts. A check made too early
// sees the state before the scene has reacted, so the order of steps and checks matters.
class WelecomeTest : public GameAssetsTest {
 protected:
  void SetUp() override {
    GameAssetsTest::SetUp();
    // PLoader::getLoader is asked for the welcome scene and the hub in the tests below, and gives
    // them only once the scenes are registered.
    registerScenes();
    ZRUtils::start();
    // Comes back as the end of the mail subject, "V2.3.4", in InfoDialogButtons.
    host().answers[ZRActionAppVersion] = "2.3.4";
    // Tests look for these values in the text of the requests, so a change here needs the same
    // change there. The two social links differ so that TheSocialPageFollowsTheLanguage can tell
    // which one was picked.
    BuildSettings::shared().loadFromText(
        "more_games_key=TESTKEY0000001\nstore_page_link=https://store.example/whelpwise\n"
        "store_search_link=https://store.example/search\nfeedback_address=help@example.com\n"
        "social_page_link=https://social.example/w\n"
        "social_page_link_chinese=https://social.example.cn/w\n"
        "parents_page_link=https://parents.example/w\n",
        "test settings");
  }

  /// A welcome scene running (entered, transition finished).
  Welecome* runWelcome() {
    engine::Scene* scene = Welecome::createScene(nullptr);
    // A helper that returns a value can't use ASSERT, so failure is passed on as null and each
    // caller asserts on it.
    if (scene == nullptr) return nullptr;
    runScene(scene);
    // The welcome layer must be the scene's first child; for another type the cast gives null. The
    // pointer is borrowed: the scene's child list holds the node, and the caller takes no
    // reference.
    return dynamic_cast<Welecome*>(scene->getChildren().front().get());
  }

  /// Steps until the logo's entrance has ended (it starts 1.5 s after creation).
  void finishEntrance(Welecome* welcome) {
    // The length is read from the skeleton, so the wait follows the animation data. With 1.5 s of
    // delay and an entrance of 1.8 s the step is 3.4 s, the last 0.1 s carrying it past the end.
    float entrance = welcome->getLogo()->getAnimation(Welecome::kLogoEntrance)->getDuration();
    stepSeconds(Welecome::kEntranceDelay + entrance + 0.1);
  }

  // Cast to int so that comparing with a plain number doesn't mix signed and unsigned.
  int requestCount(int action) { return static_cast<int>(host().withAction(action).size()); }

  static Vec2 worldOf(engine::Node* node) {
    // A node's position is in its parent's space, so the parent converts it, and the node must
    // have one. For a node anchored at its middle the result is its centre, which is where tap
    // should land.
    return node->getParent()->convertToWorldSpace(node->getPosition());
  }

  /// The white flash layers the scene holds.
  static int flashCount(Welecome* welcome) {
    int count = 0;
    for (const auto& child : welcome->getChildren()) {
      // Type and z-order must both match, so a colour layer at another depth is not counted. The
      // && binds tighter than the ?:, so the whole condition chooses between 1 and 0.
      count += dynamic_cast<engine::LayerColor*>(child.get()) != nullptr &&
                       child->getLocalZOrder() == Welecome::kZOrderFlash
                   ? 1
                   : 0;
    }
    return count;
  }
};

// ---------------------------------------------------------------- creation

TEST_F(WelecomeTest, CreationBuildsTheSkyStarsLogoButtonAndHiddenToolbar) {
  Welecome* welcome = runWelcome();
  ASSERT_NE(welcome, nullptr);
  EXPECT_EQ(welcome->getGameNumber(), kGameWelcome);
  const Vec2 centre(1363.0f / 2.0f, 768.0f / 2.0f);

  ASSERT_NE(welcome->getSky(), nullptr);
  // Exact comparison works here because 21.875 and 12.5 have exact binary forms.
  EXPECT_EQ(welcome->getSky()->getScaleX(), 21.875f);
  EXPECT_EQ(welcome->getSky()->getScaleY(), 12.5f);
  EXPECT_EQ(welcome->getSky()->getPosition(), centre);

  ZRSkeletonAnimation* logo = welcome->getLogo();
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->getPosition(), centre);
  EXPECT_EQ(logo->getSlotOpacity("biankuang"), 0);
  EXPECT_EQ(logo->getPlayingAnimationName(0), "aniLogo01");
  // Frozen until 1.5 s have passed, then the entrance plays.
  EXPECT_EQ(logo->getTimeScale(), 0.0f);
  // Stops 0.1 s short of the 1.5 s delay; the next step ends at 1.6 s. Staying clear of the limit
  // on both sides keeps frame rounding from deciding the result.
  stepSeconds(1.4);
  EXPECT_EQ(logo->getTimeScale(), 0.0f);
  stepSeconds(0.2);
  EXPECT_EQ(logo->getTimeScale(), 1.0f);
  // The stars follow the bone "xinxin".
  step();
  // Both points are taken in world space, as the bone and the star layer are not placed in the
  // same parent space.
  Vec2 bone = logo->getBoneWorldPosition("xinxin");
  Vec2 stars = worldOf(welcome->getStarLayer());
  EXPECT_NEAR(stars.x, bone.x, 0.5f);
  EXPECT_NEAR(stars.y, bone.y, 0.5f);
  EXPECT_EQ(welcome->getStarLayer()->getChildrenCount(), 1u);
  EXPECT_FALSE(logContains("XingKong.plist")) << "the stars and their picture load";

  ZRButton* start = welcome->getStartButton();
  ASSERT_NE(start, nullptr);
  // The button begins invisible at three times its size, yet already takes presses:
  // StartPressTable taps it 0.5 s in. It goes down to scale 1 when the toolbar comes.
  EXPECT_EQ(start->getScale(), 3.0f);
  EXPECT_EQ(start->getPosition(), centre);
  EXPECT_EQ(start->getOpacity(), 0);

  GVToolbar* toolbar = welcome->getToolbar();
  ASSERT_NE(toolbar, nullptr);
  EXPECT_FALSE(toolbar->isVisible());
  struct Button {
    int tag;
    Vec2 position;
  };
  const Button buttons[] = {{131, {90, 738}}, {126, {50, 50}}, {3102, {1363 - 135, 50}}};
  for (const Button& b : buttons) {
    ZRButton* button = toolbar->getButtonByTag(b.tag);
    ASSERT_NE(button, nullptr) << b.tag;
    EXPECT_EQ(button->getPosition(), b.position) << b.tag;
    EXPECT_EQ(button->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(button->getClickAniType(), ZRButton::kClickAniSquash);
  }
  // The music switch shows its "on" picture; the progress defaults are written.
  EXPECT_EQ(toolbar->getButtonByTag(3102)->getSpriteFileName(), "button/uiButton015.png");
  EXPECT_EQ(toolbar->getButtonByTag(3102)->getContentSize().width, 84.0f);
  // The empty fallback makes a key that was not written fail the check.
  EXPECT_EQ(store().getStringForKey("Yomi", ""), "1,0,0,0,0,0,0,0,0");
  EXPECT_FALSE(store().getStringForKey("OrnamentLockStatus", "").empty());
  // The welcome scene has no popup menu, no photo layer and no banner, and greets with music.
  EXPECT_EQ(welcome->getPopupMenu(), nullptr);
  EXPECT_EQ(welcome->getSnapshotLayer(), nullptr);
  EXPECT_GE(timesPlayed("sound/BGM_homepage.mp3"), 1);
}

TEST_F(WelecomeTest, TheRegistryAndTheSplashBuildTheWelcomeScene) {
  PLoader* loader = PLoader::getLoader(kGameWelcome);
  ASSERT_NE(loader, nullptr);
  ASSERT_TRUE(loader->getAsyncLoadSceneSelector());
  engine::Scene* built = Splash::welcomeScene();
  ASSERT_NE(built, nullptr);
  EXPECT_NE(dynamic_cast<Welecome*>(built->getChildren().front().get()), nullptr);
  // The background loading reads the logo skeleton.
  EXPECT_TRUE(loader->getAsyncLoadSceneSelector()());
  // The skeleton is read in the background, so frames are stepped until the cache has it. The
  // limit of 120 frames turns a load that never ends into a failure below instead of a hang.
  for (int frame = 0; frame < 120 && ZRSkeletonDataCache::getInstance()->getSkeletonData(
                                         Welecome::kLogoSkeletonFile) == nullptr;
       ++frame)
    step();
  EXPECT_NE(ZRSkeletonDataCache::getInstance()->getSkeletonData(Welecome::kLogoSkeletonFile),
            nullptr);
}

// ---------------------------------------------------------------- the logo's sequence

TEST_F(WelecomeTest, OnAniCompletedActsOnTheEntranceOfTrackZeroOnly) {
  Welecome* welcome = runWelcome();
  ASSERT_NE(welcome, nullptr);
  struct Case {
    int track;
    const char* animation;
    bool acts;
  };
  // The cases share one scene, so the one that acts must stay last: its visible toolbar and button
  // at scale 1 would fail the cases after it.
  const Case cases[] = {{0, "aniLogo02", false}, {1, "aniLogo01", false}, {0, "aniLogo01", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.track) + " " + c.animation);
    welcome->onAniCompleted(c.track, 1, c.animation);
    EXPECT_EQ(welcome->getToolbar()->isVisible(), c.acts);
    EXPECT_EQ(welcome->getStartButton()->getScale(), c.acts ? 1.0f : 3.0f);
    EXPECT_EQ(timesPlayed("sound/LOGO.mp3"), c.acts ? 1 : 0);
    EXPECT_EQ(requestCount(ZRActionShowMoreGameButton), c.acts ? 1 : 0);
  }
  // Only the first ten characters are compared, so whatever follows that 7 is left open.
  EXPECT_EQ(host().withAction(ZRActionShowMoreGameButton).front().text.substr(0, 10), "-1,-1,74,7");
  EXPECT_NE(host()
                .withAction(ZRActionShowMoreGameButton)
                .front()
                .text.find(",1,TESTKEY0000001,https://store.example/search"),
            std::string::npos);
}

TEST_F(WelecomeTest, TheEntranceShowsTheToolbarThenIdles) {
  Welecome* welcome = runWelcome();
  ASSERT_NE(welcome, nullptr);
  finishEntrance(welcome);
  EXPECT_TRUE(welcome->getToolbar()->isVisible());
  // finishEntrance ends about 0.1 s after the toolbar appears, when it may still be fading in; a
  // full fade time more brings it to 255.
  stepSeconds(Welecome::kToolbarFadeSeconds);
  EXPECT_EQ(welcome->getToolbar()->getOpacity(), 255);
  EXPECT_EQ(welcome->getLogo()->getPlayingAnimationName(0), "aniLogo02");
  EXPECT_EQ(welcome->getStartButton()->getScale(), 1.0f);
  EXPECT_EQ(timesPlayed("sound/LOGO.mp3"), 1);
}

// ---------------------------------------------------------------- the start press

TEST_F(WelecomeTest, StartPressTable) {
  // The entrance ends about 3.3 s after creation (1.5 s frozen, then 1.8 s).
  struct Case {
    const char* name;
    std::vector<double> presses;  // seconds after creation
    int flashes;                  // white flashes running after the last press
    double startsAt;              // the press that starts the game; < 0: none
  };
  // In the fourth case the press at 0.5 s shows the toolbar, the one at 2.0 s falls in the
  // entrance and flashes, and the one at 2.6 s comes 0.6 s later, past the 500 ms limit, and
  // starts the game while the flash still runs. At 2.2 s, in the third case, only 0.2 s have
  // passed.
  const Case cases[] = {
      {"a press before the entrance only brings the toolbar", {0.5}, 0, -1},
      {"then a press during the entrance flashes", {0.5, 2.0}, 1, -1},
      {"a third press within 500 ms is ignored", {0.5, 2.0, 2.2}, 1, -1},
      {"after a flash the logo idles and a press starts", {0.5, 2.0, 2.6}, 1, 2.6},
      {"a press on the idle logo starts", {4.0}, 0, 4.0},
      {"a second press changes nothing", {4.0, 4.2}, 0, 4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(Loading::isChangingScene());
    // Cleared before the scene is built, so the request counts below belong to this case alone.
    host().requests.clear();
    Welecome* welcome = runWelcome();
    ASSERT_NE(welcome, nullptr);
    double now = 0.0;
    for (double at : c.presses) {
      // The table gives times since creation, so only the difference is stepped: 0.5, 2.0, 2.6
      // become steps of 0.5, 1.5 and 0.6 s.
      stepSeconds(at - now);
      now = at;
      tap(worldOf(welcome->getStartButton()));
      EXPECT_TRUE(welcome->getToolbar()->isVisible());
    }
    step();
    EXPECT_EQ(flashCount(welcome), c.flashes);
    const bool starts = c.startsAt >= 0;
    EXPECT_EQ(welcome->isStarting(), starts);
    if (c.flashes > 0) {
      EXPECT_EQ(welcome->getStartButton()->getScale(), 1.0f);
    }
    if (starts) {
      EXPECT_EQ(welcome->getLogo()->getPlayingAnimationName(0), "aniLogo03");
      // This is why the press at 4.2 s in the last case has no effect and the start still counts
      // from 4.0 s.
      EXPECT_FALSE(welcome->getStartButton()->isClickAble());
      // The main scene is asked for 1.0 s after the starting press (each step of the harness
      // may run up to a frame long).
      stepSeconds(c.startsAt + 0.9 - now);
      // The step is measured from the starting press, not the last one: for presses at 4.0 and 4.2
      // it is 4.0 + 0.9 - 4.2 = 0.7 s.
      EXPECT_FALSE(Loading::isChangingScene());
      stepSeconds(0.15);
      EXPECT_TRUE(Loading::isChangingScene());
    } else {
      EXPECT_EQ(welcome->getLogo()->getPlayingAnimationName(0),
                c.flashes > 0 ? "aniLogo02" : "aniLogo01");
      // Longer than the 1.0 s between a starting press and the scene change, so a start made by
      // mistake would show here.
      stepSeconds(1.3);
      EXPECT_FALSE(Loading::isChangingScene());
      // The flash has gone, with the more-games button hidden meanwhile.
      EXPECT_EQ(flashCount(welcome), 0);
      EXPECT_EQ(requestCount(ZRActionHideMoreGameButton), c.flashes);
    }
    // Let a started change run to its end before the next case.
    stepSeconds(4.0);
    // Each case builds its own scene, so this case's welcome pointer must not be used from here
    // on.
    director()->reset();
    step();
  }
}

TEST_F(WelecomeTest, TheGameStartsThroughTheLoadingSceneIntoTheRegisteredHub) {
  // Checked first, so that a missing registration fails here and not as a wait that runs out.
  PLoader* hub = PLoader::getLoader(kGameMainScene);
  ASSERT_NE(hub, nullptr);
  Welecome* welcome = runWelcome();
  ASSERT_NE(welcome, nullptr);
  finishEntrance(welcome);
  tap(worldOf(welcome->getStartButton()));
  stepSeconds(1.1);
  ASSERT_TRUE(Loading::isChangingScene());
  // The hub's layouts and skeletons load on the preloader's threads: each frame waits for them.
  auto runningHub = [this]() -> MainScene* {
    engine::Scene* running = director()->getRunningScene();
    // Between scenes there may be no running scene or an empty one, and the loading scene fails
    // the cast; all of these mean "not there yet".
    if (running == nullptr || running->getChildren().empty()) return nullptr;
    return dynamic_cast<MainScene*>(running->getChildren().front().get());
  };
  for (int i = 0; i < 600 && runningHub() == nullptr; ++i) {
    // Waiting in real time before each step keeps the count of 600 frames from depending on how
    // fast the files load.
    engine::BackgroundWork::waitUntilIdle(std::chrono::seconds(30));
    step();
  }
  EXPECT_NE(runningHub(), nullptr);
  EXPECT_EQ(ZRLayerJsonPreload::getInstance()->getTaskCount(), 0);
  // Leaving took the more-games button away.
  EXPECT_GE(requestCount(ZRActionHideMoreGameButton), 1);
}

// ---------------------------------------------------------------- the toolbar and the dialog

TEST_F(WelecomeTest, ToolbarButtons) {
  Welecome* welcome = runWelcome();
  ASSERT_NE(welcome, nullptr);
  // The toolbar is hidden until the entrance ends, so its buttons can be tapped only after this.
  finishEntrance(welcome);
  GVToolbar* toolbar = welcome->getToolbar();

  tap(worldOf(toolbar->getButtonByTag(Welecome::kTagForParents)));
  ASSERT_EQ(requestCount(ZRActionParentsPage), 1);
  EXPECT_NE(host().withAction(ZRActionParentsPage).front().text.find("https://parents.example/w"),
            std::string::npos);

  // The mute state is compared with its own earlier value, but the picture expected below,
  // uiButton016, counts on the music having been on at the start.
  bool muted = ZRUtils::getIsBGMusicMute();
  tap(worldOf(toolbar->getButtonByTag(kGVTagMusic)));
  EXPECT_EQ(ZRUtils::getIsBGMusicMute(), !muted);
  EXPECT_EQ(toolbar->getButtonByTag(kGVTagMusic)->getSpriteFileName(), "button/uiButton016.png");

  tap(worldOf(toolbar->getButtonByTag(Welecome::kTagInfo)));
  step();
  GVModalDialog* dialog = nullptr;
  for (const auto& child : welcome->getChildren())
    if (auto* d = dynamic_cast<GVModalDialog*>(child.get())) dialog = d;
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->getLocalZOrder(), 1000);
  EXPECT_TRUE(dialog->isShowing());
}

TEST_F(WelecomeTest, InfoDialogButtons) {
  Welecome* welcome = runWelcome();
  ASSERT_NE(welcome, nullptr);
  // Opened directly, without the entrance or the toolbar, so the only requests counted below come
  // from the dialog's buttons and the scene itself.
  GVModalDialog* dialog = welcome->showInfoDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(timesPlayed("sound/popup.mp3"), 1);
  stepSeconds(0.6);  // shown
  auto* layout = dynamic_cast<ZRLayerJson*>(dialog->getContentNode());
  ASSERT_NE(layout, nullptr);
  // The position is worked out anew at each press. The name must exist in the layout, as worldOf
  // uses the node without a check.
  auto buttonAt = [&](const char* name) { return worldOf(layout->getSubNode(name)); };

  tap(buttonAt("contactUs"));
  // A fatal check, so that front() below is not reached with an empty list.
  ASSERT_EQ(requestCount(ZRActionSendEMail), 1);
  // Address and subject in their own fields.
  EXPECT_EQ(host().withAction(ZRActionSendEMail).front().text,
            "help@example.com|Feedback about Whelpwise!(Android) V2.3.4||");

  tap(buttonAt("likeUs"));
  ASSERT_EQ(requestCount(ZRActionOpenURL), 1);
  EXPECT_EQ(host().withAction(ZRActionOpenURL).back().text, "https://social.example/w");

  stepSeconds(0.6);
  tap(buttonAt("rateUs"));
  ASSERT_EQ(requestCount(ZRActionPromptRating), 1);
  EXPECT_NE(
      host().withAction(ZRActionPromptRating).front().text.find("https://store.example/whelpwise"),
      std::string::npos);

  // The back key presses "close" (tag 3103): the dialog closes and goes.
  EXPECT_EQ(layout->getSubNode("close")->getTag(), kGVTagBack);
  stepSeconds(1.0);
  keyPress(engine::KeyCode::Back);
  EXPECT_EQ(timesPlayed("sound/close.mp3"), 1);
  // The close sound is due at the key press itself, while the dialog gets this time to leave the
  // scene.
  stepSeconds(0.8);
  for (const auto& child : welcome->getChildren())
    EXPECT_EQ(dynamic_cast<GVModalDialog*>(child.get()), nullptr);
}

TEST_F(WelecomeTest, TheSocialPageFollowsTheLanguage) {
  // No scene is needed: the link is worked out at each call from the current language and
  // settings, which the test changes between calls.
  EXPECT_EQ(InfoDialog::socialPageLink(), "https://social.example/w");
  ConfigLanguageSetting::release();
  engine::setLanguageOverride(engine::LanguageType::Chinese);
  EXPECT_EQ(InfoDialog::socialPageLink(), "https://social.example.cn/w");
  // Without a page of its own the Chinese version uses the common one.
  BuildSettings::shared().clear();
  // The language is still Chinese here, so the common link comes back only because the new
  // settings have no social_page_link_chinese.
  BuildSettings::shared().loadFromText("social_page_link=https://social.example/w\n", "settings");
  EXPECT_EQ(InfoDialog::socialPageLink(), "https://social.example/w");
}

}  // namespace
}  // namespace game_testing
