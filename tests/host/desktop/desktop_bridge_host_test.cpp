// The desktop host answering the bridge: message boxes by script or first button, folders
// under the data folder, the outbox, and the fixed answers of the desktop.
#include "host/desktop/desktop_bridge_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/platform/file_utils.h"
#include "framework/utils/zr_utils.h"
#include "tests/harness/headless_test.h"

namespace {

namespace fs = std::filesystem;

// Checks the desktop host mainly through the ZRUtils calls that the game makes, with the host
// installed as the bridge. The fixture gives a test its own data folder on top of the headless
// engine. Results are then read from where the host leaves them: files in that folder, lines of
// the outbox, captured log lines, and answers handed to callbacks around a stepped frame. The
// parsing of message boxes is tested at the end without the fixture, on the host's static
// functions.
class DesktopHost : public engine::testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // The process id and the test's name keep runs going on at the same time out of each other's
    // folders.
    dataDir_ = fs::temp_directory_path() /
               ("whelpwise_desktop_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that ended before its TearDown may have left a folder of this name, when the process
    // id comes round again.
    fs::remove_all(dataDir_);
    fs::create_directories(dataDir_);
    // State kept by ZRUtils is static and would carry over from an earlier test, so it is cleared
    // both here and in TearDown.
    ZRUtils::resetState();
    DesktopBridgeHost::Options options;
    options.dataDir = dataDir_.string() + "/";
    options.applicationVersion = "9.8.7";
    host_ = std::make_shared<DesktopBridgeHost>(options);
    ZRUtils::setBridgeHost(host_);
  }
  void TearDown() override {
    // The host is unhooked before its folder is deleted, and the base fixture goes last because it
    // was set up first.
    ZRUtils::setBridgeHost(nullptr);
    ZRUtils::resetState();
    fs::remove_all(dataDir_);
    HeadlessTest::TearDown();
  }
  // Reads the file afresh at every call. A missing outbox gives an empty string, the same as an
  // empty one.
  std::string outbox() const {
    std::ifstream in(host_->outboxPath());
    std::string all, line;
    while (std::getline(in, line))
      all += line + "\n";
    return all;
  }

  fs::path dataDir_;
  std::shared_ptr<DesktopBridgeHost> host_;
};

TEST_F(DesktopHost, FoldersUnderTheDataFolder) {
  // The option was given with a final slash; dataDir() returns the path without it.
  EXPECT_EQ(host_->dataDir(), dataDir_.string());
  std::string album = ZRUtils::getAlbumFolderPath("Whelpling");
  EXPECT_EQ(album, dataDir_.string() + "/Album");  // no final "/"
  EXPECT_TRUE(fs::is_directory(album));            // a real folder, made on demand
  std::string temporary = ZRUtils::getTemporaryFolderPath();
  EXPECT_EQ(temporary, dataDir_.string() + "/tmp/");
  EXPECT_TRUE(fs::is_directory(temporary));

  std::ofstream(album + "/a.jpg") << "x";
  std::ofstream(album + "/b.png") << "x";
  std::ofstream(album + "/c.jpg") << "x";
  // A folder whose name ends in the wanted extension must not be taken for a picture, so d.jpg is
  // absent from the expected list.
  fs::create_directories(album + "/d.jpg");
  std::vector<std::string> pictures;
  ZRUtils::getFolderFiles(album, pictures, ".jpg", 1);
  EXPECT_EQ(pictures, (std::vector<std::string>{album + "/a.jpg", album + "/c.jpg"}));
  std::vector<std::string> none;
  // A missing folder inside the data folder is an empty result.
  ZRUtils::getFolderFiles(album + "/missing", none, ".jpg", 1);
  EXPECT_TRUE(none.empty());
}

TEST_F(DesktopHost, OnlyItsOwnFoldersAreListedAndLinksStayInside) {
  std::string album = ZRUtils::getAlbumFolderPath("Whelpling");
  fs::create_directories(dataDir_ / "elsewhere");
  std::ofstream(album + "/mine.jpg") << "x";
  std::ofstream(dataDir_ / "elsewhere/other.jpg") << "x";
  // This link's target is in the album, so it is listed under the link's own name. The next three
  // lead out of the album and are left out, even the two whose target is still inside the data
  // folder.
  fs::create_symlink(album + "/mine.jpg", album + "/again.jpg");
  fs::create_symlink(dataDir_ / "elsewhere/other.jpg", album + "/away.jpg");
  fs::create_symlink("/etc/passwd", album + "/passwd.jpg");
  fs::create_directory_symlink(dataDir_ / "elsewhere", album + "/folder.jpg");
  std::vector<std::string> pictures;
  ZRUtils::getFolderFiles(album, pictures, ".jpg", 1);
  EXPECT_EQ(pictures, (std::vector<std::string>{album + "/again.jpg", album + "/mine.jpg"}));

  // The second path starts in the album but climbs past the data folder to the parent of the temp
  // folder. The third is relative, and is refused although the data folder has a tmp of its own.
  for (const std::string& outside :
       {std::string("/etc"), album + "/../../..", std::string("tmp")}) {
    // Cleared for each path, or the message logged for the first would satisfy the check for the
    // others.
    clearLog();
    std::vector<std::string> none;
    ZRUtils::getFolderFiles(outside, none, "", 0);
    EXPECT_TRUE(none.empty()) << outside;
    EXPECT_TRUE(logContains("outside the data folder")) << outside;
  }
}

TEST_F(DesktopHost, FixedAnswersOfTheDesktop) {
  EXPECT_EQ(ZRUtils::getDeviceType(), "Desktop");
  EXPECT_TRUE(ZRUtils::isNetworkAvailable());
  EXPECT_FALSE(ZRUtils::isAdsVisible());
  EXPECT_FALSE(ZRUtils::isAdsReallyVisible());
  EXPECT_FALSE(ZRUtils::backPressed());
  EXPECT_EQ(ZRUtils::getAdsSize('5'), engine::Size(0, 0));
  EXPECT_EQ(ZRUtils::getApplicationVersion(), "9.8.7");
  EXPECT_EQ(ZRUtils::getPlatformStoreName(), "Desktop");
  EXPECT_FALSE(ZRUtils::isLowPerformanceDevice());
  // This host is built without options, so no version was handed to it, and it must still answer
  // with some text.
  EXPECT_EQ(DesktopBridgeHost().callRetString(18, "")->empty(), false);  // the build's version
}

TEST_F(DesktopHost, MailAndSharingGoToTheOutbox) {
  ZRUtils::sendEMail("", "Whelpwise!", "Look!\n\nA link", "/tmp/screenshot.jpg");
  ZRUtils::sharePhoto("/tmp/screenshot.jpg", "", "id");
  // One request is one line with its fields parted by bars. An empty recipient or text keeps its
  // place as an empty field, and the two line breaks of the body become two written-out escapes.
  // The share line puts the id, passed last, in front.
  EXPECT_EQ(outbox(),
            "mail: |Whelpwise!|Look!\\n\\nA link|/tmp/screenshot.jpg\n"
            "share: id|/tmp/screenshot.jpg|\n");
}

TEST_F(DesktopHost, EveryControlCharacterIsEscapedAndEachRequestHasOneOutcome) {
  // A real line break becomes a backslash and n, while a backslash already followed by n gets its
  // backslash doubled, so the two stay distinct. Control characters without a letter escape become
  // two hex digits; the bar is left as it is.
  EXPECT_EQ(DesktopBridgeHost::outboxLine("a\r\nb\tc\\n\x01\x7f|d"),
            "a\\r\\nb\\tc\\\\n\\x01\\x7f|d");
  // A carriage return in the subject must not begin what looks like a second outbox line.
  ZRUtils::sendEMail("", "Hi\rFake: line", "body", "");
  EXPECT_EQ(outbox(), "mail: |Hi\\rFake: line|body|\n");
  EXPECT_TRUE(logContains("mail written to"));

  // An outbox that cannot be written says so, and only so.
  fs::remove(host_->outboxPath());
  // A folder in the file's place makes opening it for writing fail whatever rights the user
  // running the tests has.
  fs::create_directory(host_->outboxPath());
  // The mail sent above logged its success, which would break the check below that no success is
  // reported.
  clearLog();
  ZRUtils::sendEMail("", "Hi", "body", "");
  ZRUtils::sharePhoto("/tmp/x.jpg", "", "id");
  EXPECT_TRUE(logContains("cannot be written"));
  EXPECT_FALSE(logContains("written to"));
}

TEST_F(DesktopHost, AdvertsAndRatingAreLoggedWithoutTheirSettings) {
  ZRUtils::start();
  // The same marker word is in the advert ids, the store link and the game key, so one search over
  // the captured lines finds a setting that reached the log.
  ZRUtils::showAds("ca-app-pub-SECRET/1", '5', -2, -1, 0, 0, ZRAlignmentBannerTop, {0, 0});
  ZRUtils::prepareAdsFullScreen("ca-app-pub-SECRET/2");
  ZRUtils::checkRatingOnStartup(nullptr, "Rate us", "https://store/SECRET", false);
  ZRUtils::updateMoreGameData("", true, "SECRETKEY00001");
  ZRUtils::umengEvent("level_start", {"3", nullptr});
  EXPECT_TRUE(logContains("show banner"));
  EXPECT_TRUE(logContains("rating check"));
  EXPECT_TRUE(logContains("analytics event level_start"));
  for (const auto& line : logLines())
    EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
}

TEST_F(DesktopHost, MessageBoxesHeadlessTakeTheFirstButton) {
  std::vector<std::pair<int, std::string>> answers;
  auto record = [&answers](int value, const std::string& text) {
    answers.emplace_back(value, text);
  };
  // The callback gets back the request's number, here 5, with the answer as text. No answer
  // function is set in this test, so the first button is taken.
  ZRUtils::showMessageYesNo("Quit?", 5, record);
  step();
  ZRUtils::showMessage3Button("T", "m", "one", "two", "three", 6, record);
  step();
  EXPECT_EQ(answers,
            (std::vector<std::pair<int, std::string>>{{5, "1"}, {6, "0"}}));  // yes; button 0
  ZRUtils::showMessage("Success!", "Saved");  // answered, but no callback takes it
  step();
  EXPECT_EQ(answers.size(), 2u);
}

TEST_F(DesktopHost, MessageBoxesAnsweredByTheScript) {
  std::vector<DesktopMessageBox> shown;
  int next = 0;
  // The function returns an index into the buttons shown. It reads `next` by reference, so the
  // test picks the answer by setting it before the request.
  host_->setMessageBoxAnswer([&](const DesktopMessageBox& box) {
    shown.push_back(box);
    return next;
  });
  std::vector<std::pair<int, std::string>> answers;
  auto record = [&answers](int value, const std::string& text) {
    answers.emplace_back(value, text);
  };
  next = 1;
  ZRUtils::showMessageYesNo("Title", "Really?", 5, record);
  step();
  // The null label is dropped, which leaves two buttons, a and c. Index 2 is therefore out of
  // range and the first button is taken, giving "0".
  next = 2;
  ZRUtils::showMessage3Button(nullptr, "Pick", "a", nullptr, "c", 6, record);
  step();
  next = 7;  // no such button: the first
  ZRUtils::showMessage3Button("T", "m", "a", "b", "c", 7, record);
  step();
  // The three equal answers come about differently: for 5 it means No, the second button, while
  // for 6 and 7 it is the index of the first button after an index out of range.
  EXPECT_EQ(answers, (std::vector<std::pair<int, std::string>>{{5, "0"}, {6, "0"}, {7, "0"}}));
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].title, "Title");
  EXPECT_EQ(shown[0].message, "Really?");
  EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"Yes", "No"}));
  EXPECT_EQ(shown[1].title, "");
  EXPECT_EQ(shown[1].buttons, (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(shown[2].buttons.size(), 3u);
}

TEST_F(DesktopHost, NoticesShowWhatAPhoneWouldAndAnswerNothing) {
  std::vector<DesktopMessageBox> shown;
  bool mailWrittenFirst = false;
  host_->setMessageBoxAnswer([&](const DesktopMessageBox& box) {
    shown.push_back(box);
    // Looks for the outbox while the mail box is being shown, since afterwards the order of
    // writing and showing could not be told.
    if (box.action == ZRActionSendEMail) mailWrittenFirst = fs::exists(host_->outboxPath());
    return 0;
  });
  std::vector<int> answers;
  // An ordinary request goes first to show a callback to the bridge. Its own answer is then
  // cleared, so anything in `answers` later would have come from a notice.
  ZRUtils::showMessageYesNo(
      "Quit?", 5, [&answers](int value, const std::string&) { answers.push_back(value); });
  step();
  answers.clear();
  shown.clear();
  ZRUtils::promptForRating(nullptr, "Do you like it, with all its dogs?", "https://store/x", false);
  ZRUtils::checkRatingOnStartup(nullptr, "Rate us", "https://store/x", false);  // host decides: no
  ZRUtils::openURL("https://example.com/likeus");
  ZRUtils::showForParentDialog("KEY1", "https://example.com/parents");
  ZRUtils::sendEMail("feedback@example.com", "Feedback", "Hi", nullptr);
  ZRUtils::hideAds();  // nothing to show
  step();
  EXPECT_TRUE(answers.empty()) << "a notice answers no request";
  // Six calls give four boxes: the rating check at startup and hiding the adverts show nothing.
  // The size is asserted because the lines below index into the list.
  ASSERT_EQ(shown.size(), 4u);
  for (const DesktopMessageBox& box : shown)
    EXPECT_TRUE(box.isNotice) << box.title;
  EXPECT_EQ(shown[0].title, "Rate Whelpwise");
  EXPECT_EQ(shown[0].message, "Do you like it, with all its dogs?");
  EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"Rate", "Later"}));
  EXPECT_NE(shown[1].message.find("https://example.com/likeus"), std::string::npos);
  EXPECT_EQ(shown[2].title, "For parents");
  EXPECT_NE(shown[2].message.find("https://example.com/parents"), std::string::npos);
  // The key passed along with the parents' link must not appear in the box.
  EXPECT_EQ(shown[2].message.find("KEY1"), std::string::npos);
  EXPECT_EQ(shown[3].title, "Mail");
  EXPECT_NE(shown[3].message.find("feedback@example.com"), std::string::npos);
  EXPECT_NE(shown[3].message.find(host_->outboxPath()), std::string::npos);
  EXPECT_TRUE(mailWrittenFirst) << "the box names a file that is already written";
  // Each is logged, without the links of the game's settings.
  EXPECT_TRUE(logContains("notice \"Rate Whelpwise\": Do you like it, with all its dogs?"));
  EXPECT_TRUE(logContains("notice \"For parents\""));
  EXPECT_TRUE(logContains("notice \"Mail\": written to the outbox " + host_->outboxPath()));
  // The links may be shown in a box, as checked above, but must stay out of the log.
  for (const auto& line : logLines())
    EXPECT_EQ(line.find("https://"), std::string::npos) << line;
  // The null attachment becomes an empty last field.
  EXPECT_NE(outbox().find("mail: feedback@example.com|Feedback|Hi|"), std::string::npos);
}

TEST(DesktopMessageBoxText, Parsing) {
  // A lone field is the message, with an empty title. Action 7 splits at the first bar and keeps
  // later bars in the message. Action 27 reads labels from the third field on and stops at three,
  // so d is dropped.
  struct Case {
    int action;
    const char* text;
    const char* title;
    const char* message;
    size_t buttons;
  } cases[] = {
      {3, "Quit?", "", "Quit?", 2},
      {3, "T|M", "T", "M", 2},
      {7, "Success!|Saved|twice", "Success!", "Saved|twice", 1},
      {27, "T|M|a|b|c|d", "T", "M", 3},
      {27, "T|M", "T", "M", 1},  // no labels: an OK button
      {27, "", "", "", 1},
  };
  for (const auto& c : cases) {
    DesktopMessageBox box = DesktopBridgeHost::parseMessageBox(c.action, 1, c.text);
    EXPECT_EQ(box.title, c.title) << c.text;
    EXPECT_EQ(box.message, c.message) << c.text;
    EXPECT_EQ(box.buttons.size(), c.buttons) << c.text;
  }
  // Action 3 answers "1" for its first button and "0" for its second, the reverse of their
  // indexes; action 27 answers with the index itself.
  EXPECT_EQ(DesktopBridgeHost::answerText(3, 0), "1");
  EXPECT_EQ(DesktopBridgeHost::answerText(3, 1), "0");
  EXPECT_EQ(DesktopBridgeHost::answerText(27, 2), "2");
}

}  // namespace
