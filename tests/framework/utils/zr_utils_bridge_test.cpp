// The host bridge: the exact texts of every request, the registered callback and the pending
// answer, the host's notifications, queries when the host cannot be reached, the interstitial
// rules and the first-run flags across simulated processes.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/events/event_dispatcher.h"
#include "engine/platform/memory_key_value_store.h"
#include "engine/platform/view.h"
#include "framework/utils/bridge_host.h"
#include "framework/utils/zr_utils.h"
#include "tests/framework/utils/zr_utils_fixture.h"

namespace {

using Shape = BridgeRequest::Shape;

/// Records the answers a callback received.
struct Answers {
  // Value and text pairs in order of arrival; the size shows whether an answer was delivered twice
  // or not at all.
  std::vector<std::pair<int, std::string>> received;
  // The lambda holds a pointer to this object, so the Answers must stay alive and in place while a
  // tick can still deliver to it.
  ZRActionCallback callback() {
    return [this](int value, const std::string& text) { received.emplace_back(value, text); };
  }
};

class ZRUtilsBridge : public ZRUtilsTest {
 protected:
  void expectOnly(Shape shape, int action, int tag, const std::string& text,
                  const std::string& what) {
    // The assertion leaves just this helper, which keeps requests[0] from being read on an empty
    // list; the calling test carries on with its next case.
    ASSERT_EQ(host().requests.size(), 1u) << what;
    const BridgeRequest& r = host().requests[0];
    EXPECT_EQ(r.shape, shape) << what;
    EXPECT_EQ(r.action, action) << what;
    if (shape == Shape::Callback) {
      // The scripted host records tag 0 for the other shapes, so a comparison there would say
      // nothing.
      EXPECT_EQ(r.tag, tag) << what;
    }
    EXPECT_EQ(r.text, text) << what;
  }
};

TEST_F(ZRUtilsBridge, EveryRequestSendsItsActionAndText) {
  Answers answers;
  // One row per call, with the exact text the host must receive. Fields are joined by a comma or a
  // bar depending on the action, booleans become 1 or 0, and floats get six decimals, as in 1.5 to
  // "1.500000". A null text usually leaves an empty field, but a null title of showMessageYesNo
  // vanishes together with its separator.
  struct Case {
    const char* what;
    std::function<void()> call;
    Shape shape;
    int action;
    int tag;
    std::string text;
  } cases[] = {
      {"openURL", [] { ZRUtils::openURL("http://x/y?a=1,b"); }, Shape::Void, 1, 0,
       "http://x/y?a=1,b"},
      {"sendEMail nulls", [] { ZRUtils::sendEMail("a@b", nullptr, "body", nullptr); }, Shape::Void,
       2, 0, "a@b||body|"},
      {"facebookUploadPhoto", [] { ZRUtils::facebookUploadPhoto("/p.png", nullptr, "svc"); },
       Shape::Void, 8, 0, "svc|/p.png|"},
      {"sharePhoto", [] { ZRUtils::sharePhoto("/p.png", "hi", nullptr); }, Shape::Void, 8, 0,
       "|/p.png|hi"},
      {"hideAds", [] { ZRUtils::hideAds(); }, Shape::Void, 13, 0, ""},
      {"showMoreGameButton",
       [] {
         // Eight arguments become seven fields, and the order changes: the character code follows
         // the size, with the key and the link at the end.
         ZRUtils::showMoreGameButton(-1, -1, 74, 74, "ABCDEFGHIJ1234", "link", ZRAlignmentDefault,
                                     '1');
       },
       Shape::Void, 19, 0, "-1,-1,74,74,1,ABCDEFGHIJ1234,link"},
      {"hideMoreGameButton", [] { ZRUtils::hideMoreGameButton(); }, Shape::Void, 20, 0, ""},
      {"checkRatingOnStartup", [] { ZRUtils::checkRatingOnStartup(nullptr, "msg", "link", false); },
       Shape::Void, 22, 0, ",msg,link,0"},
      {"promptForRating", [] { ZRUtils::promptForRating("T", "m", "l", true); }, Shape::Void, 23, 0,
       "T,m,l,1"},
      {"setMoreGameFolder", [] { ZRUtils::setMoreGameFolder("f"); }, Shape::Void, 24, 0, "f"},
      {"showMoreGameDialog", [] { ZRUtils::showMoreGameDialog("a", "b"); }, Shape::Void, 25, 0,
       "a,b"},
      {"showAwardDialog", [] { ZRUtils::showAwardDialog("a", "b"); }, Shape::Void, 29, 0, "a|b"},
      {"showChartboost", [] { ZRUtils::showChartboost(ZRChartboostLocationResume); }, Shape::Void,
       31, 0, "2"},
      {"prepareAdsFullScreen", [] { ZRUtils::prepareAdsFullScreen("unit"); }, Shape::Void, 41, 0,
       "unit"},
      {"showAdsFullScreen", [] { ZRUtils::showAdsFullScreen(); }, Shape::Void, 42, 0, ""},
      {"umengEvent up to null",
       [] {
         // A null entry ends the list instead of leaving an empty field, so "c" is lost and the
         // text is "ev,a,b".
         ZRUtils::umengEvent("ev", {"a", "b", nullptr, "c"});
       },
       Shape::Void, 43, 0, "ev,a,b"},
      {"umengEvent0", [] { ZRUtils::umengEvent0("ev"); }, Shape::Void, 43, 0, "ev"},
      {"umengEvent1", [] { ZRUtils::umengEvent1("ev", "x"); }, Shape::Void, 43, 0, "ev,x"},
      {"talkingStopRecord", [] { ZRUtils::talkingStopRecord(); }, Shape::Void, 46, 0, ""},
      {"talkingStopPlaying", [] { ZRUtils::talkingStopPlaying(true); }, Shape::Void, 48, 0, "1"},
      {"clearAllLocalNotifications", [] { ZRUtils::clearAllLocalNotifications(); }, Shape::Void, 49,
       0, ""},
      {"addLocalNotification", [] { ZRUtils::addLocalNotification("m", 1.5f, true, nullptr); },
       Shape::Void, 50, 0, "m|1.500000|1|"},
      {"showForParentDialog", [] { ZRUtils::showForParentDialog("a", "b"); }, Shape::Void, 63, 0,
       "a|b"},
      {"showMessageYesNo", [&] { ZRUtils::showMessageYesNo("msg", 5, answers.callback()); },
       Shape::Callback, 3, 5, "msg"},
      {"showMessageYesNo titled",
       [&] { ZRUtils::showMessageYesNo("T", "msg", 6, answers.callback()); }, Shape::Callback, 3, 6,
       "T|msg"},
      {"showMessageYesNo null title",
       [&] { ZRUtils::showMessageYesNo(nullptr, "msg", 6, answers.callback()); }, Shape::Callback,
       3, 6, "msg"},
      {"showMessage", [] { ZRUtils::showMessage("m"); }, Shape::Callback, 7, -1, "m"},
      {"showMessage titled", [] { ZRUtils::showMessage("Success!", "The picture has been added"); },
       Shape::Callback, 7, -1, "Success!|The picture has been added"},
      {"showMessage3Button raw",
       [&] { ZRUtils::showMessage3Button("raw|text", 4, answers.callback()); }, Shape::Callback, 27,
       4, "raw|text"},
      {"showMessage3Button no title, no button2",
       [&] {
         // A null title keeps its empty field, but a null second button drops its field
         // altogether. The third button then moves up to fourth place, the same place "b2" takes
         // in the row below.
         ZRUtils::showMessage3Button(nullptr, "m", "b1", nullptr, "b3", 4, answers.callback());
       },
       Shape::Callback, 27, 4, "|m|b1|b3"},
      {"showMessage3Button two buttons",
       [&] { ZRUtils::showMessage3Button("T", "m", "b1", "b2", nullptr, 4, answers.callback()); },
       Shape::Callback, 27, 4, "T|m|b1|b2"},
      {"showARCamera",
       [&] {
         // The boolean after the callback is sent as the fifth flag, and the null text at the end
         // leaves a trailing bar. The album and camera rows reuse action 30 with an empty first
         // field and five zero flags, and put their command in that last field.
         ZRUtils::showARCamera(9, "first", true, false, true, false, answers.callback(), true,
                               nullptr);
       },
       Shape::Callback, 30, 9, "first|1|0|1|0|1|"},
      {"selectPhotoFromDeviceAlbum",
       [&] { ZRUtils::selectPhotoFromDeviceAlbum(9, answers.callback(), true); }, Shape::Callback,
       30, 9, "|0|0|0|0|0|OPEN_ALBUM,1"},
      {"selectPhotoFromDeviceCamera",
       [&] { ZRUtils::selectPhotoFromDeviceCamera(9, answers.callback(), false); }, Shape::Callback,
       30, 9, "|0|0|0|0|0|OPEN_CAMERA,0"},
      {"talkingStartRecord",
       [&] { ZRUtils::talkingStartRecord(1, 2, 3, true, 4, 7, answers.callback()); },
       Shape::Callback, 45, 7, "1.000000,2.000000,3.000000,1,4.000000"},
      {"talkingStartPlayLast", [&] { ZRUtils::talkingStartPlayLast(2.5f, 8, answers.callback()); },
       Shape::Callback, 47, 8, "2.500000"},
  };
  for (const auto& c : cases) {
    // expectOnly wants exactly one request, so those of the previous row have to go first. No tick
    // runs in this loop, and no answer is posted, so the callbacks stay silent.
    host().requests.clear();
    c.call();
    expectOnly(c.shape, c.action, c.tag, c.text, c.what);
  }
}

TEST_F(ZRUtilsBridge, BannerAndMoreGamesDataBeforeStartAreIgnoredAndTheGameGoesOn) {
  ZRUtils::showAds("unit", '5', -2, -1, 0, 0, ZRAlignmentBannerTop, {0, 0});
  ZRUtils::updateMoreGameData("", true, "KEY");
  EXPECT_TRUE(host().requests.empty());
  EXPECT_TRUE(logContains("showAds: please call ::start"));
  EXPECT_TRUE(logContains("updateMoreGameData: please call ::start"));
  step();
  EXPECT_FALSE(director()->isEnded());
  // Once started, the same requests go through.
  ZRUtils::start();
  host().requests.clear();
  ZRUtils::showAds("unit", '5', -2, -1, 0, 0, ZRAlignmentBannerTop, {0, 0});
  ZRUtils::updateMoreGameData("", true, "KEY");
  EXPECT_EQ(host().requests.size(), 2u);
}

TEST_F(ZRUtilsBridge, BannerConvertsOnlyRealPositionsAndSizes) {
  // Without this call the banner would be refused, as the test above shows.
  ZRUtils::start();
  // The game's common banner: placement codes pass unconverted.
  ZRUtils::showAds("unit", '5', -2, -1, 0, 0, ZRAlignmentBannerTop, {0, 0});
  expectOnly(Shape::Void, 12, 0, "5,-2,-1,0,0,unit,0,0", "common banner");
  // Scale 2, no viewport offset.
  director()->getView()->setFrameSize({2726, 1536});
  host().requests.clear();
  // Position and size double from 10,20,30,40 to 20,40,60,80. The last pair is cut to whole
  // numbers before scaling: 3.7 becomes 3 and then 6, whereas scaling first would give 7.
  ZRUtils::showAds("u", '1', 10, 20, 30, 40, ZRAlignmentDefault, {3.7f, 4.2f});
  expectOnly(Shape::Void, 12, 0, "1,20,40,60,80,u,6,8", "converted banner");
  // A long ad unit is sent whole.
  host().requests.clear();
  // Long enough to expose a text cut at a small fixed length. The scale is still 2 here, so the
  // -1,-1 in the expected text also shows that placement codes are not doubled.
  std::string longUnit(400, 'u');
  ZRUtils::showAds(longUnit, '1', -1, -1, 0, 0, ZRAlignmentDefault, {0, 0});
  expectOnly(Shape::Void, 12, 0, "1,-1,-1,0,0," + longUnit + ",0,0", "long unit");
  host().requests.clear();
  // The same call that was refused before start now goes out, with the empty first text kept as an
  // empty field.
  ZRUtils::updateMoreGameData("", true, "KEY");
  expectOnly(Shape::Void, 21, 0, ",1,KEY", "more-games data");
}

TEST_F(ZRUtilsBridge, AdsDisabledSendsNoAdvertRequests) {
  // Starting first matters: otherwise showAds would be held back by its start check, and the empty
  // request list would prove nothing about the disabled flag.
  ZRUtils::start();
  ZRUtils::setAdsDisabled(true);
  EXPECT_TRUE(ZRUtils::isAdsDisabled());
  ZRUtils::showAds("unit", '5', -2, -1, 0, 0, ZRAlignmentBannerTop, {0, 0});
  ZRUtils::showChartboost(ZRChartboostLocationInGame);
  // A count of 1 together with the force flag would normally show at once, so the silence here
  // comes from the disabled flag alone.
  ZRUtils::showChartboost(1, true, true, ZRChartboostLocationInGame);
  ZRUtils::prepareAdsFullScreen("unit");
  ZRUtils::showAdsFullScreen();
  EXPECT_TRUE(host().requests.empty());
  ZRUtils::hideAds();  // hiding is always allowed
  EXPECT_EQ(host().requests.size(), 1u);
}

TEST_F(ZRUtilsBridge, QueriesReadTheirAnswers) {
  director()->getView()->setFrameSize({2726, 1536});  // scale 2
  // The queries read their answers by different rules. backPressed accepts "10" as well as "1",
  // the visibility queries want exactly "Y", and isMoreGameEnabled is false for exactly "0", so an
  // empty answer or "00" leaves it enabled.
  struct Case {
    int action;
    const char* answer;
    std::function<bool()> query;
    bool expected;
  } cases[] = {
      {32, "1", [] { return ZRUtils::backPressed(); }, true},
      {32, "10", [] { return ZRUtils::backPressed(); }, true},
      {32, "0", [] { return ZRUtils::backPressed(); }, false},
      {36, "Y", [] { return ZRUtils::isAdsVisible(); }, true},
      {36, "y", [] { return ZRUtils::isAdsVisible(); }, false},
      {36, "YES", [] { return ZRUtils::isAdsVisible(); }, false},
      {57, "Y", [] { return ZRUtils::isAdsReallyVisible(); }, true},
      {57, "N", [] { return ZRUtils::isAdsReallyVisible(); }, false},
      {64, "Y", [] { return ZRUtils::isNetworkAvailable(); }, true},
      {64, "", [] { return ZRUtils::isNetworkAvailable(); }, false},
      {79, "0", [] { return ZRUtils::isMoreGameEnabled(); }, false},
      {79, "", [] { return ZRUtils::isMoreGameEnabled(); }, true},
      {79, "00", [] { return ZRUtils::isMoreGameEnabled(); }, true},
  };
  for (const auto& c : cases) {
    // Several rows share an action, so the answer is overwritten just before its query runs.
    host().answers[c.action] = c.answer;
    EXPECT_EQ(c.query(), c.expected) << "action " << c.action << " answer \"" << c.answer << '"';
  }
  host().answers[5] = "/sdcard/Pictures";
  // Cleared so that requests[0] below is the album query, whose text must be the folder name
  // passed in.
  host().requests.clear();
  EXPECT_EQ(ZRUtils::getAlbumFolderPath("Whelpling"), "/sdcard/Pictures");
  EXPECT_EQ(host().requests[0].text, "Whelpling");
  host().answers[18] = "1.2";
  EXPECT_EQ(ZRUtils::getApplicationVersion(), "1.2");
  host().answers[40] = "/tmp/x/";
  EXPECT_EQ(ZRUtils::getTemporaryFolderPath(), "/tmp/x/");

  // The host answers in screen pixels and the result is divided by the scale of 2, so {640,100}
  // gives 320 by 50. An unreadable width counts as 0 without spoiling the height, and a negative
  // number passes through: -8 becomes -4.
  struct SizeCase {
    const char* answer;
    engine::Size expected;
  } sizes[] = {
      {"{640,100}", {320, 50}},
      {"{641.9,101.9}", {320.5f, 50.5f}},  // whole pixels first: 641 / 2, 101 / 2
      {"640", {0, 0}},                     // no comma
      {"{nan,-8}", {0, -4}},
      {"", {0, 0}},
  };
  for (const auto& s : sizes) {
    host().answers[102] = s.answer;
    host().requests.clear();
    EXPECT_EQ(ZRUtils::getAdsSize('5'), s.expected) << s.answer;
    EXPECT_EQ(host().requests[0].text, "5");
  }
}

TEST_F(ZRUtilsBridge, QueriesWhenTheHostCannotBeReached) {
  // Each query falls back to what an empty answer would mean. That is false for most of the yes/no
  // queries but true for isMoreGameEnabled, because nothing is not "0".
  host().isReachable = false;
  EXPECT_FALSE(ZRUtils::backPressed());
  EXPECT_FALSE(ZRUtils::isAdsVisible());
  EXPECT_FALSE(ZRUtils::isAdsReallyVisible());
  EXPECT_FALSE(ZRUtils::isNetworkAvailable());
  EXPECT_TRUE(ZRUtils::isMoreGameEnabled());
  EXPECT_EQ(ZRUtils::getDeviceType(), "");
  EXPECT_EQ(ZRUtils::getTemporaryFolderPath(), "");
  EXPECT_EQ(ZRUtils::getAdsSize('5'), engine::Size(0, 0));
  EXPECT_EQ(ZRUtils::callaction_retstr(99, "x"), "");
  EXPECT_TRUE(logContains("host not reachable for action 64"));
  // A missing host is the same as one that cannot be reached.
  ZRUtils::setBridgeHost(nullptr);
  EXPECT_TRUE(ZRUtils::isMoreGameEnabled());
  EXPECT_FALSE(ZRUtils::isNetworkAvailable());
  ZRUtils::openURL("x");
  // A callback-shaped request registers its callable even when nothing can be sent.
  Answers answers;
  // The host is null at this point, so the registration cannot depend on the request having been
  // sent.
  ZRUtils::showMessageYesNo("m", 1, answers.callback());
  EXPECT_TRUE(ZRUtils::hasActionCallback());
  // Each unreachable action is logged once, not on every call.
  clearLog();
  // Action 64 already failed earlier in this test, so repeating it must add nothing to the freshly
  // cleared log.
  ZRUtils::isNetworkAvailable();
  EXPECT_FALSE(logContains("host not reachable"));
}

TEST_F(ZRUtilsBridge, DeviceTypeKeptOnceNonEmpty) {
  host().answers[33] = "";
  EXPECT_EQ(ZRUtils::getDeviceType(), "");
  host().answers[33] = "Android 13";
  EXPECT_EQ(ZRUtils::getDeviceType(), "Android 13");
  host().answers[33] = "iPhone";
  EXPECT_EQ(ZRUtils::getDeviceType(), "Android 13");
  // The empty answer was not kept, so the second call asked again and kept "Android 13". The third
  // call was served from memory, which is why "iPhone" was not seen and the count stays at two.
  EXPECT_EQ(host().withAction(33).size(), 2u);

  // The last three columns widen from left to right: a device that is true in iosLow is also true
  // in iPad2 and mini1. For example, "iPad2" starts at the second of them and "iPadMini1" at the
  // third.
  struct Case {
    const char* type;
    bool lowPerformance, iPhone5, smallScreen, iosLow, iPad2, mini1;
  } cases[] = {
      {"iPhone", true, false, true, true, true, true},
      {"iPhone5", false, true, true, false, false, false},
      {"iPad1", false, false, false, true, true, true},
      {"iPad2", false, false, false, false, true, true},
      {"iPadMini1", false, false, false, false, false, true},
      {"Android", true, false, false, false, false, false},
      {"Desktop", false, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    // The type is kept once it is non-empty, so without a reset all later rows would be judged as
    // the first one, "iPhone".
    ZRUtils::resetState();
    host().answers[33] = c.type;
    EXPECT_EQ(ZRUtils::isLowPerformanceDevice(), c.lowPerformance) << c.type;
    EXPECT_EQ(ZRUtils::isIPhone5(), c.iPhone5) << c.type;
    EXPECT_EQ(ZRUtils::isSmallScreen(), c.smallScreen) << c.type;
    EXPECT_EQ(ZRUtils::isIosLowPerformanceDevice(), c.iosLow) << c.type;
    EXPECT_EQ(ZRUtils::isIosLowPerformanceDeviceIPad2(), c.iPad2) << c.type;
    EXPECT_EQ(ZRUtils::isIosLowPerformanceDeviceIPad2Mini1(), c.mini1) << c.type;
  }

  // The kept answers are computed once; the iPad2 tests compare on every call.
  ZRUtils::resetState();
  host().isReachable = false;
  // Asked while the host is away, this answers false and keeps that result. The type itself was
  // empty and is not kept, so once the host is back the same question still says false for
  // "iPhone", while the iPad2 test compares afresh and says true.
  EXPECT_FALSE(ZRUtils::isLowPerformanceDevice());
  host().isReachable = true;
  host().answers[33] = "iPhone";
  EXPECT_FALSE(ZRUtils::isLowPerformanceDevice());
  EXPECT_TRUE(ZRUtils::isIosLowPerformanceDeviceIPad2());
  EXPECT_TRUE(ZRUtils::isIosRetina());
  EXPECT_EQ(ZRUtils::getDeviceOSVersion(), 0);
}

// ---- answers ----

TEST_F(ZRUtilsBridge, AnswerReachesTheCallbackAtTheNextTick) {
  Answers answers;
  ZRUtils::showMessageYesNo("m", 5, answers.callback());
  // The arguments are the value, the text and the action; the callback receives the first two.
  ZRUtils::cppcallback(5, "1", 3);
  EXPECT_TRUE(answers.received.empty());  // never inside the host's call
  EXPECT_TRUE(ZRUtils::hasPendingAnswer());
  step();
  ASSERT_EQ(answers.received.size(), 1u);
  EXPECT_EQ(answers.received[0], (std::pair<int, std::string>{5, "1"}));
  EXPECT_FALSE(ZRUtils::hasPendingAnswer());
  // The callback stays registered until it is replaced.
  ZRUtils::cppcallback(5, "0", 3);
  step();
  EXPECT_EQ(answers.received.size(), 2u);
  step();
  EXPECT_EQ(answers.received.size(), 2u);  // delivered once
}

TEST_F(ZRUtilsBridge, TwoAnswersInOneFrameDeliverOnlyTheSecond) {
  Answers answers;
  ZRUtils::showMessage3Button("a|b|c|d", 1, answers.callback());
  // There is room for one waiting answer, so the second overwrites the first before the tick.
  ZRUtils::cppcallback(1, "first", 27);
  ZRUtils::cppcallback(2, "second", 27);
  step();
  // The extra tick would bring out "first" if it had been queued rather than replaced.
  step();
  ASSERT_EQ(answers.received.size(), 1u);
  EXPECT_EQ(answers.received[0], (std::pair<int, std::string>{2, "second"}));
}

TEST_F(ZRUtilsBridge, EveryCallbackRequestReplacesTheRegisteredCallback) {
  Answers first, second;
  ZRUtils::showMessageYesNo("one", 1, first.callback());
  ZRUtils::showMessageYesNo("two", 2, second.callback());
  // The answer carries the first box's tag, yet it goes to the second callback: delivery goes to
  // whatever is registered and does not match tags.
  ZRUtils::cppcallback(1, "1", 3);
  step();
  EXPECT_TRUE(first.received.empty());
  EXPECT_EQ(second.received.size(), 1u);

  // A one-button box empties it: the yes/no answer is then dropped without a trace.
  ZRUtils::showMessage("hello");
  ZRUtils::cppcallback(2, "1", 3);
  EXPECT_FALSE(ZRUtils::hasActionCallback());
  step();
  EXPECT_EQ(second.received.size(), 1u);
  EXPECT_FALSE(ZRUtils::hasPendingAnswer());

  ZRUtils::showMessageYesNo("three", 3, first.callback());
  ZRUtils::clearActionCallback();
  // After an explicit clear the answer is dropped just as it is after a one-button box.
  ZRUtils::cppcallback(3, "1", 3);
  step();
  EXPECT_TRUE(first.received.empty());
}

TEST_F(ZRUtilsBridge, CallbackMayRegisterANewOneWhileItRuns) {
  std::vector<std::string> log;
  // This callable replaces itself halfway through and then goes on using log through its own
  // captures, so the running callable has to outlive its replacement.
  ZRUtils::showMessageYesNo("q1", 1, [&log](int value, const std::string& text) {
    std::string captured(200, 'c');  // state the old callable owns
    log.push_back("first " + text);
    // The string is captured by copy because the local one is gone when the second answer arrives;
    // the logged size of 200 shows that the copy arrived whole.
    ZRUtils::showMessageYesNo("q2", 2, [&log, captured](int, const std::string& t) {
      log.push_back("second " + t + " " + std::to_string(captured.size()));
    });
    log.push_back("first done " + captured.substr(0, 1));
  });
  ZRUtils::cppcallback(1, "yes", 3);
  step();
  ZRUtils::cppcallback(2, "no", 3);
  step();
  EXPECT_EQ(log, (std::vector<std::string>{"first yes", "first done c", "second no 200"}));
}

TEST_F(ZRUtilsBridge, Value15PurgesTexturesAndNeverReachesTheCallback) {
  int purges = 0;
  // A counter stands in for the real purge, so the test can tell when and how often it runs.
  ZRUtils::setUnusedTexturePurge([&purges] { ++purges; });
  Answers answers;
  ZRUtils::showMessageYesNo("m", 1, answers.callback());
  // Posted first, so that the four calls with value 15 have a waiting answer they could wrongly
  // overwrite.
  ZRUtils::cppcallback(1, "waiting", 3);
  for (int action : {3, 76, 56, 0})
    ZRUtils::cppcallback(15, "x,y", action);
  EXPECT_EQ(purges, 0);  // on the game thread only
  step();
  // Four calls give four purges: unlike answers, they are counted and not collapsed into one.
  // Action 56 is among them, so value 15 triggers the purge for that action too.
  EXPECT_EQ(purges, 4);
  // The waiting answer was not touched.
  ASSERT_EQ(answers.received.size(), 1u);
  EXPECT_EQ(answers.received[0].second, "waiting");
  // The default purge is the engine's texture cache; headless, with nothing cached.
  ZRUtils::setUnusedTexturePurge(nullptr);
  ZRUtils::cppcallback(15, "", 0);
  step();
  // Passing null removed the counter, so the purge just made must leave it at 4.
  EXPECT_EQ(purges, 4);
}

TEST_F(ZRUtilsBridge, Action56DispatchesACustomEvent) {
  std::vector<std::pair<std::string, std::string>> events;
  // Names are registered for the rejected texts too: "evt" without a comma and ",x" would be
  // caught here if they were dispatched by mistake.
  for (const char* name : {"evt", "a", "e", "x"}) {
    engine::EventDispatcher::shared().addCustomEventListener(
        name, [&events](engine::EventCustom* e) {
          // The text travels twice, as a Value behind the user data pointer and as the event's
          // payload, and both must agree.
          const auto* carried = static_cast<const engine::Value*>(e->getUserData());
          EXPECT_EQ(carried->asString(), e->getPayload().asString());
          events.emplace_back(e->getEventName(), e->getPayload().asString());
        });
  }
  Answers answers;
  ZRUtils::showMessageYesNo("m", 1, answers.callback());
  struct Case {
    const char* text;
    bool dispatched;
    const char* name;
    const char* payload;
  } cases[] = {
      {"evt,payload", true, "evt", "payload"},
      {"a,b,c", true, "a", "b,c"},  // the second comma belongs to the payload
      {"e,", true, "e", ""},
      {"evt", false, "", ""},  // no comma
      {",x", false, "", ""},   // starts with a comma
      {"", false, "", ""},
  };
  for (const auto& c : cases) {
    events.clear();
    // The text is split at its first comma, so "a,b,c" gives the event "a" with the payload "b,c".
    // The event waits for the tick without taking the place of an answer, which is why nothing is
    // reported as pending.
    ZRUtils::cppcallback(1, c.text, 56);
    EXPECT_FALSE(ZRUtils::hasPendingAnswer());
    step();
    if (c.dispatched) {
      ASSERT_EQ(events.size(), 1u) << c.text;
      EXPECT_EQ(events[0].first, c.name);
      EXPECT_EQ(events[0].second, c.payload);
    } else {
      EXPECT_TRUE(events.empty()) << c.text;
    }
  }
  // A callback was registered throughout, so none of the six texts leaked into it as an ordinary
  // answer.
  EXPECT_TRUE(answers.received.empty());
}

TEST_F(ZRUtilsBridge, AnAnswerWithoutCallbackIsDropped) {
  // With nobody registered, the tick still uses up the answer, so the callback registered later
  // finds nothing waiting.
  ZRUtils::cppcallback(1, "x", 3);
  step();
  EXPECT_FALSE(ZRUtils::hasPendingAnswer());
  // Registering afterwards does not revive it.
  Answers answers;
  ZRUtils::showMessageYesNo("m", 1, answers.callback());
  step();
  EXPECT_TRUE(answers.received.empty());
}

TEST_F(ZRUtilsBridge, JavaAskingForATextGetsTheEmptyString) {
  for (int code : {0, 1, 18, -5})
    EXPECT_EQ(ZRUtils::javaActionRetString(code), "");
}

TEST_F(ZRUtilsBridge, AnswersFromAnotherThreadArriveInOrderOnTheGameThread) {
  Answers answers;
  std::thread::id gameThread = std::this_thread::get_id();
  std::atomic<bool> offThread{false};
  // This runs inside step on the game thread, so the vector needs no lock. The flag is atomic
  // because a wrong delivery would set it from the host thread.
  ZRUtils::showMessageYesNo("m", 0, [&](int value, const std::string& text) {
    if (std::this_thread::get_id() != gameThread) offThread = true;
    answers.received.emplace_back(value, text);
  });
  constexpr int kAnswers = 2000;
  std::atomic<bool> done{false};
  std::thread hostThread([&] {
    // Values rise from 1, which lets the checks below read the order of arrival from the numbers
    // alone.
    for (int i = 1; i <= kAnswers; ++i)
      ZRUtils::cppcallback(i, "answer " + std::to_string(i), 3);
    done = true;
  });
  while (!done)
    step();
  hostThread.join();
  // The loop may end after the last answer was posted but before a tick has seen it. Once the
  // thread is joined, one more tick must deliver answer 2000.
  step();
  EXPECT_FALSE(offThread);
  ASSERT_FALSE(answers.received.empty());
  EXPECT_EQ(answers.received.back(), (std::pair<int, std::string>{kAnswers, "answer 2000"}));
  // Values must rise but need not be consecutive: an answer overtaken before its tick is replaced,
  // so the number received depends on timing. Only the final one is certain to arrive.
  for (size_t i = 1; i < answers.received.size(); ++i)
    EXPECT_LT(answers.received[i - 1].first, answers.received[i].first);
  EXPECT_FALSE(ZRUtils::hasPendingAnswer());
}

// ---- interstitials and the first-run flags ----

TEST_F(ZRUtilsBridge, InterstitialCounts) {
  // Counts the interstitial requests since the start of the test, so the expected numbers below
  // add up.
  auto shown = [this] { return host().withAction(31).size(); };
  for (int i = 0; i < 3; ++i)
    ZRUtils::showChartboost(2, false, false, ZRChartboostLocationInGame);
  EXPECT_EQ(shown(), 1u);                                                // the second call only
  ZRUtils::showChartboost(2, false, false, ZRChartboostLocationInGame);  // counter back at 2
  EXPECT_EQ(shown(), 2u);
  for (int i = 0; i < 3; ++i)
    ZRUtils::showChartboost(2, true, false, ZRChartboostLocationInGame);
  EXPECT_EQ(shown(), 5u);  // forced: every call, and the counter resets
  // The forced calls left the counter at zero, so this is the first of two and shows nothing.
  ZRUtils::showChartboost(2, false, false, ZRChartboostLocationInGame);
  EXPECT_EQ(shown(), 5u);
  // This is also the second call since the reset, so it is due by the count as well.
  ZRUtils::showChartboost(2, false, true, ZRChartboostLocationInGame);
  EXPECT_EQ(shown(), 6u);
  // A count of 1 is due on the first call, and the text is the code of the resume location.
  ZRUtils::showChartboostOnAppResume(false, false, 1);
  EXPECT_EQ(host().lastText(), "2");
}

class ZRUtilsProcesses : public ZRUtilsBridge {
 protected:
  /// Ends the current "process" and starts the next one on what the store had flushed.
  void newProcess() {
    std::map<std::string, std::string> flushed;
    // Values that were set but not flushed are lost here, as they would be when a process is
    // killed. On the first call there is no store yet, and the empty map stands for a fresh
    // installation.
    if (store_ != nullptr) flushed = store_->flushedValues();
    auto next = std::make_unique<engine::MemoryKeyValueStore>(flushed);
    // The pointer is taken before ownership moves to install. It serves until the next store is
    // installed, which is why the flushed values are copied out first.
    store_ = next.get();
    engine::KeyValueStore::install(std::move(next));
    // Forgets what lived in the memory of the old process. It comes after the new store is in
    // place and before start, so that start works on the values carried over.
    ZRUtils::resetState();
    // Makes shown count from zero in each simulated process.
    host().requests.clear();
    ZRUtils::start();
  }
  size_t shown() { return host().withAction(31).size(); }

  // Not owned; null until the first newProcess.
  engine::MemoryKeyValueStore* store_ = nullptr;
};

TEST_F(ZRUtilsProcesses, FirstRunFlagsAcrossStarts) {
  newProcess();
  EXPECT_TRUE(ZRUtils::isFirstRunAfterInstall());
  // The stored flag already says "false" while the query still answers true: the process remembers
  // its own answer, and the store holds the one for the next process.
  EXPECT_EQ(store_->flushedValues().at("isFirstRunAfterInstall2"), "false");
  ZRUtils::start();  // a second start in the same process changes nothing visible yet
  newProcess();
  EXPECT_FALSE(ZRUtils::isFirstRunAfterInstall());
  newProcess();
  EXPECT_FALSE(ZRUtils::isFirstRunAfterInstall());
  EXPECT_TRUE(ZRUtils::isStarted());
}

TEST_F(ZRUtilsProcesses, StartupInterstitialNotInTheFirstProcess) {
  newProcess();
  // With a count of 1 this would be due at once, so the zero comes from being in the first
  // process.
  ZRUtils::showChartboostOnAppStartup(false, false, false, 1);
  EXPECT_EQ(shown(), 0u);
  newProcess();
  ZRUtils::showChartboostOnAppStartup(true, false, false, 1);  // skipped on request
  EXPECT_EQ(shown(), 0u);
  ZRUtils::showChartboostOnAppStartup(false, false, false, 1);
  EXPECT_EQ(shown(), 1u);
  EXPECT_EQ(host().lastText(), "1");
}

TEST_F(ZRUtilsProcesses, PlayButtonRulesAcrossThreeProcesses) {
  newProcess();  // the first process after installation
  ZRUtils::showChartboostOnPlayButton(false, false, false, 1);
  EXPECT_EQ(shown(), 0u);  // the very first press shows nothing
  // The first press is flushed right away, so it is not mistaken for a first press again after a
  // restart.
  EXPECT_EQ(store_->flushedValues().at("isFirstPlay"), "false");
  clock().advanceMilliseconds(1000);
  ZRUtils::showChartboostOnPlayButton(false, false, false, 1);  // refused: within 3 s
  EXPECT_EQ(shown(), 0u);
  // This makes 3001 ms since the first press but just 2001 ms since the refused one. The press
  // below is accepted, so a refused press does not restart the 3 second wait.
  clock().advanceMilliseconds(2001);
  ZRUtils::showChartboostOnPlayButton(false, false, false, 1);
  EXPECT_EQ(shown(), 1u);  // the first accepted press after the first one ever
  EXPECT_EQ(host().lastText(), "1");
  clock().advanceMilliseconds(3001);
  ZRUtils::showChartboostOnPlayButton(false, false, false, 1);
  EXPECT_EQ(shown(), 1u);  // one per process

  newProcess();
  // The clock has not moved since the last press of the previous process, so the 3 second wait
  // does not carry over. Nor does this count as the first press ever, because the stored flag
  // survived.
  ZRUtils::showChartboostOnPlayButton(false, false, false, 1);
  EXPECT_EQ(shown(), 1u);  // the first accepted press of the process
  clock().advanceMilliseconds(3001);
  ZRUtils::showChartboostOnPlayButton(false, false, true, 1);
  EXPECT_EQ(shown(), 1u);  // even forced: the process has had its one

  newProcess();
  // With a count of 2 the first press is one short. The second press would reach the count, but
  // the process has already spent its chance.
  ZRUtils::showChartboostOnPlayButton(false, false, false, 2);
  EXPECT_EQ(shown(), 0u);  // counted, not shown: and the chance of this process is used up
  clock().advanceMilliseconds(3001);
  ZRUtils::showChartboostOnPlayButton(false, false, false, 2);
  EXPECT_EQ(shown(), 0u);
}

}  // namespace
