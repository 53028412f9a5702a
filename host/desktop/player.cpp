// The player's run: folders and store, the bridge host, the view, the launch, the frame loop
// (real time in a window, a fixed step on a virtual clock headless) and the clean-up; the
// application's own life is the hosts' shared GameLifecycle.
#include "host/desktop/player.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include <unistd.h>

#include "engine/base/background_work.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/platform/director.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/transition_scene.h"
#include "engine/render/headless_gl_view.h"
#include "engine/render/image_file_writer.h"
#include "engine/render/renderer.h"
#include "engine/render/screenshot.h"
#include "engine/render/texture_cache.h"
#include "framework/utils/zr_utils.h"
#include "game/app/application_factory.h"
#include "game/app/player_game_link.h"
#include "host/desktop/built_in_tour.h"
#include "host/desktop/contact_sheet.h"
#include "host/desktop/desktop_bridge_host.h"
#include "host/desktop/gl_view_chooser.h"
#include "host/desktop/layout_viewer.h"
#include "host/desktop/monkey.h"
#include "host/desktop/player_console.h"
#include "host/desktop/scene_dump.h"
#include "host/desktop/scene_motion.h"
#include "host/desktop/scene_names.h"
#include "host/desktop/script_runner.h"
#include "host/desktop/sdl_gl_view.h"
#include "host/desktop/sdl_message_box.h"
#include "host/desktop/window_input.h"
#include "host/lifecycle/game_lifecycle.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

/// When main started, for --report-startup.
SteadyClock::time_point& processStart() {
  // Set by the first call, which playerMain makes before it reads the arguments; later calls
  // return that same moment.
  static SteadyClock::time_point start = SteadyClock::now();
  return start;
}

/// Platform ids of script fingers, apart from the mouse's (0 and 1).
constexpr intptr_t kScriptFingerBase = 100;
constexpr const char* kWindowTitle = "Whelpwise";

// Removes repeated slashes too but keeps the root: "/tmp/a//" gives "/tmp/a", while "/" and an
// empty path stay as they are.
std::string withoutFinalSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

// Reads the bytes unchanged. An empty file succeeds with an empty text; false means it could not
// be opened or the stream broke while reading.
bool readTextFile(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

std::string localTimeStamp() {
  // The engine's clock counts milliseconds and time_t seconds; the division drops the fraction, so
  // 1999 gives 1.
  time_t seconds = engine::Clock::current().nowMilliseconds() / 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  // The format yields 15 characters for a four-digit year, which leaves room for the final null.
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

bool isWholeNumber(const std::string& text) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

/// The process's resident memory, megabytes; 0 when the system does not say.
double residentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  if (!(statm >> pages >> resident)) return 0.0;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
         (1024.0 * 1024.0);
}

/// "a, b and c".
std::string listed(const std::vector<std::string>& items) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
    text += items[i];
  }
  return text;
}

class Player final : public ScriptActions {
 public:
  explicit Player(const PlayerOptions& options) : options_(options) {}
  ~Player() override { tearDown(); }
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  int run();

  // ScriptActions: doing
  void touchDown(int finger, engine::Vec2 location) override;
  void touchMove(int finger, engine::Vec2 location) override;
  void touchUp(int finger, engine::Vec2 location) override;
  void key(const std::string& name) override;
  void enterBackground() override;
  void enterForeground() override;
  void screenshot(const std::string& fileName) override;
  void queueAnswer(int button, const std::string& label) override;
  void dump(const std::string& fileName) override;

  // ScriptActions: looking
  std::optional<NodeSighting> findNode(const NodeQuery& query) override;
  std::vector<std::string> closestNames(const std::string& name) override;
  std::string runningScene() override;
  bool isRunningScene(const std::string& scene) override;
  std::string whyBusy() override;
  PixelReading readPixel(engine::Vec2 point, engine::Color4B* color, std::string* why) override;
  std::optional<std::string> storedValue(const std::string& key) override;
  std::optional<std::string> loggedLine(const std::string& text) override;
  engine::Rect visibleArea() override;

  // ScriptActions: reporting
  void warn(const std::string& message) override;
  void fail(const std::string& message, const std::string& screenshotName) override;

 private:
  /// A progress line on stdout ("whelpwise: ..."), unless --quiet.
  void progress(const char* format, ...) __attribute__((format(printf, 2, 3)));
  bool prepareFolders();
  /// The frame loop, with the script when there is one; the exit code.
  int runFrames();
  bool loadScript();
  /// --set: the values go into the store before anything of the game runs.
  void writeStoreValues();
  void installBridgeHost();
  /// Checks --scene, --dog and the script's scene names against the game and tells the game
  /// where to start; false (the message printed) when one does not fit.
  bool prepareStart();
  /// The scene table's name of a scene a script or option names (a name or a number); false
  /// with `*error` when the table has none. `scriptNames`: "Loading" and "Splash" count too.
  bool resolveSceneName(const std::string& text, bool scriptNames, std::string* name,
                        std::string* error) const;
  /// The scene table for messages: "LookAfter 0, ..., Mainscene 13".
  std::string sceneTable(bool registeredOnly) const;
  void createView();
  void frame();
  void touch(void (engine::View::*handler)(int, const intptr_t[], const float[], const float[]),
             int finger, engine::Vec2 location);
  /// A window's first finger as a mouse event on SDL's queue; false when it is not one.
  bool mouseEvent(WindowInput::MouseEvent kind, int finger, engine::Vec2 location);
  int answerMessageBox(const DesktopMessageBox& box);
  void windowScreenshot();
  /// The tree the script looks in: the running scene, or the scene coming in during a change.
  engine::Node* searchRoot() const;
  /// Writes the tree to `path`; false (logged) when it cannot be written.
  bool writeDump(const std::string& path);
  /// The boxes of the running scene's named nodes that show, for the monkey.
  std::vector<engine::Rect> shownBoxes() const;
  /// A line on the monkey's progress: game time, resident memory, the running scene.
  void reportMonkey(const Monkey& monkey);
  /// --contact-sheet: the run's screenshots in one picture; false (said why) when it fails.
  bool writeRunContactSheet();
  void tearDown();

  const PlayerOptions& options_;
  std::unique_ptr<PlayerConsole> console_;
  std::string dataDir_;
  std::string screenshotDir_;
  std::optional<PlayerScript> script_;
  bool isTour_ = false;
  // the scene names of the script's and the options' scene checks, resolved once
  std::map<std::string, std::string> sceneNames_;

  std::unique_ptr<GameLifecycle> lifecycle_;
  std::shared_ptr<DesktopBridgeHost> host_;
  engine::RefPtr<engine::View> view_;
  std::unique_ptr<WindowInput> windowInput_;
  DesktopBridgeHost::MessageBoxAnswer windowAnswer_;
  bool headless_ = true;
  bool canDraw_ = false;
  bool tornDown_ = false;
  long framesRun_ = 0;
  int screenshotsWritten_ = 0;
  int screenshotsFailed_ = 0;
  int dumpsFailed_ = 0;
  int windowScreenshotCount_ = 0;
  // screenshots asked for and not yet written (a window's not yet drawn, either)
  int pendingShots_ = 0;
  // every screenshot written in this run, failure screenshots too, in order
  std::vector<std::string> shotsWritten_;
  // a window's frame read for pixel checks, and the frame count it was drawn at
  engine::RefPtr<engine::Image> windowFrame_;
  long windowFrameAt_ = -1;
  bool windowFrameAsked_ = false;
  // the answers the script gave for the next message boxes: a button index, or -1 and a label
  std::deque<std::pair<int, std::string>> answers_;
  // Expires with the player, for callbacks that may come after it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

void Player::progress(const char* format, ...) {
  if (console_ && !console_->showsProgress()) return;
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
}

// Settles the folders the rest of run() builds on, so it has to come before the store and the
// bridge host. False means an option named a folder that is missing or cannot be created, and the
// message is already printed.
bool Player::prepareFolders() {
  engine::FileUtils& files = engine::FileUtils::shared();
  if (!options_.dataDir.empty()) {
    dataDir_ = withoutFinalSlash(options_.dataDir);
    if (!files.createDirectory(dataDir_)) {
      std::fprintf(stderr, "whelpwise: --data-dir %s: the folder cannot be created\n",
                   dataDir_.c_str());
      return false;
    }
    files.setWritablePath(dataDir_ + "/");
  } else {
    dataDir_ = withoutFinalSlash(files.getWritablePath());
  }
  if (!options_.screenshotDir.empty()) {
    screenshotDir_ = withoutFinalSlash(options_.screenshotDir);
    if (!files.createDirectory(screenshotDir_)) {
      std::fprintf(stderr, "whelpwise: --screenshot-dir %s: the folder cannot be created\n",
                   screenshotDir_.c_str());
      return false;
    }
  } else {
    // The default folder is not created here but by screenshot() when a picture is about to be
    // written, so a run without pictures leaves no empty folder.
    screenshotDir_ = dataDir_ + "/screenshots";
  }
  // Lookup order: the extra folder, the generated pack, then the text sources.
  std::vector<std::string> searchPaths;
  if (!options_.assetsDir.empty()) {
    if (!files.isDirectoryExist(options_.assetsDir)) {
      std::fprintf(stderr, "whelpwise: --assets %s: no such folder\n", options_.assetsDir.c_str());
      return false;
    }
    searchPaths.push_back(options_.assetsDir);
  }
  const std::string generated = builtInGeneratedAssetsDir();
  // A missing pack is no reason to stop: the warning tells how to build it and the folder stays in
  // the search order.
  if (!files.isDirectoryExist(generated))
    engine::logWarning("whelpwise: the generated assets (%s) are missing: build whelpwise_assets",
                       generated.c_str());
  searchPaths.push_back(generated);
  files.setSearchPaths(searchPaths);
  files.setAssetRoot(builtInSourceAssetsDir());
  return true;
}

bool Player::loadScript() {
  std::string text;
  std::string name;
  if (!options_.scriptPath.empty()) {
    if (!readTextFile(options_.scriptPath, &text)) {
      std::fprintf(stderr, "whelpwise: --script %s: the file cannot be read\n",
                   options_.scriptPath.c_str());
      return false;
    }
    name = options_.scriptPath;
  } else if (headless_ && !options_.frames && !options_.monkeySeconds) {
    text = std::string(builtInTourScript());
    name = "the built-in tour";
    isTour_ = true;
  } else {
    return true;
  }
  PlayerScript script;
  std::string error;
  if (!PlayerScript::parse(text, name, &script, &error)) {
    std::fprintf(stderr, "whelpwise: %s\n", error.c_str());
    return false;
  }
  script_ = std::move(script);
  return true;
}

void Player::writeStoreValues() {
  if (options_.storeValues.empty()) return;
  engine::KeyValueStore& store = engine::KeyValueStore::shared();
  for (const auto& [key, value] : options_.storeValues)
    store.setStringForKey(key, value);
  if (!store.flush())
    engine::logWarning(
        "whelpwise: --set: the store could not be written; the values hold for "
        "this run only");
}

void Player::installBridgeHost() {
  DesktopBridgeHost::Options hostOptions;
  hostOptions.dataDir = dataDir_;
  // Safe to capture this: the host is the player's own and goes before it.
  hostOptions.answerMessageBox = [this](const DesktopMessageBox& box) {
    return answerMessageBox(box);
  };
  host_ = std::make_shared<DesktopBridgeHost>(std::move(hostOptions));
  ZRUtils::setBridgeHost(host_);
}

std::string Player::sceneTable(bool registeredOnly) const {
  const PlayerGameLink& link = playerGameLink();
  std::vector<std::string> entries;
  std::vector<int> numbers = link.registeredScenes();
  if (!registeredOnly) {
    numbers.clear();
    for (int number = 0; number < 100; ++number)
      if (link.sceneNumberOf(link.sceneNameOf(number)) == number) numbers.push_back(number);
  }
  for (int number : numbers)
    entries.push_back(link.sceneNameOf(number) + " " + std::to_string(number));
  return listed(entries);
}

bool Player::resolveSceneName(const std::string& text, bool scriptNames, std::string* name,
                              std::string* error) const {
  const PlayerGameLink& link = playerGameLink();
  if (!link.hasScenes()) {
    *error = "the application has no scene table to name scenes from";
    return false;
  }
  if (scriptNames && (text == "Loading" || text == "Splash")) {
    *name = text;
    return true;
  }
  int number = isWholeNumber(text) ? std::stoi(text) : link.sceneNumberOf(text);
  if (number < 0 || link.sceneNumberOf(link.sceneNameOf(number)) != number) {
    *error = "no scene is named '" + text + "' (the scene table: " + sceneTable(false) +
             (scriptNames ? "; and Loading, Splash)" : ")");
    return false;
  }
  *name = link.sceneNameOf(number);
  return true;
}

bool Player::prepareStart() {
  PlayerGameLink& link = playerGameLink();
  std::string error;
  int scene = -1;
  if (!options_.startScene.empty()) {
    std::string name;
    if (!resolveSceneName(options_.startScene, false, &name, &error)) {
      std::fprintf(stderr, "whelpwise: --scene %s: %s\n", options_.startScene.c_str(),
                   error.c_str());
      return false;
    }
    scene = link.sceneNumberOf(name);
    const std::vector<int> registered = link.registeredScenes();
    if (std::find(registered.begin(), registered.end(), scene) == registered.end()) {
      std::fprintf(stderr,
                   "whelpwise: --scene %s: scene %d (%s) is not built yet; the game has %s\n",
                   options_.startScene.c_str(), scene, name.c_str(), sceneTable(true).c_str());
      return false;
    }
  }
  if (!options_.startDog.empty()) {
    const std::vector<std::string> dogs =
        link.dogNames ? link.dogNames() : std::vector<std::string>();
    if (std::find(dogs.begin(), dogs.end(), options_.startDog) == dogs.end()) {
      std::fprintf(stderr, "whelpwise: --dog %s: %s\n", options_.startDog.c_str(),
                   dogs.empty() ? "the application has no dogs"
                                : ("no dog of that name (the dogs: " + listed(dogs) + ")").c_str());
      return false;
    }
  }
  // The script's scene checks name scenes of the table.
  bool namesFit = true;
  if (script_) {
    for (const ScriptCommand& command : script_->commands) {
      if (command.check != ScriptCommand::Check::Scene ||
          (command.kind != ScriptCommand::Kind::WaitFor &&
           command.kind != ScriptCommand::Kind::Expect))
        continue;
      std::string name;
      if (resolveSceneName(command.text, true, &name, &error)) {
        sceneNames_[command.text] = name;
        continue;
      }
      if (isTour_) {
        // The tour goes through the game's scenes: an application without them skips it.
        progress("whelpwise: headless: %s; the built-in tour is skipped\n", error.c_str());
        script_.reset();
        isTour_ = false;
        return true;
      }
      std::fprintf(stderr, "whelpwise: %s: line %d: %s\n", script_->name.c_str(), command.line,
                   error.c_str());
      namesFit = false;
    }
  }
  if (!namesFit) return false;
  if ((scene >= 0 || !options_.startDog.empty()) && link.startAt)
    link.startAt(scene, options_.startDog);
  return true;
}

int Player::answerMessageBox(const DesktopMessageBox& box) {
  if (answers_.empty()) {
    if (windowAnswer_) return windowAnswer_(box);
    // A notice is in the log already; a message box says how it was answered.
    if (!box.isNotice)
      progress("whelpwise: message box \"%s\": answered with its first button\n",
               box.message.c_str());
    return 0;
  }
  auto [button, label] = answers_.front();
  answers_.pop_front();
  if (button < 0) {
    for (size_t i = 0; i < box.buttons.size(); ++i) {
      if (box.buttons[i] == label) button = static_cast<int>(i);
    }
    if (button < 0) {
      engine::logWarning("whelpwise: message box \"%s\" has no button \"%s\"; the first answers",
                         box.message.c_str(), label.c_str());
      button = 0;
    }
  } else if (button >= static_cast<int>(box.buttons.size())) {
    engine::logWarning("whelpwise: message box \"%s\" has no button %d; the first answers",
                       box.message.c_str(), button);
    button = 0;
  }
  progress("whelpwise: %s \"%s\": answered \"%s\"\n", box.isNotice ? "notice" : "message box",
           (box.isNotice ? box.title : box.message).c_str(),
           box.buttons[static_cast<size_t>(button)].c_str());
  return button;
}

void Player::createView() {
  engine::Size size{static_cast<float>(options_.width), static_cast<float>(options_.height)};
  engine::View* view = nullptr;
  if (!headless_) {
    bool fellBack = false;
    view = engine::createGLView(kWindowTitle, size, &fellBack);
    if (view == nullptr || fellBack) {
      progress("whelpwise: the window cannot be opened; running headless\n");
      headless_ = true;
    }
  } else {
    view = engine::HeadlessGLView::create(kWindowTitle, size);
  }
  if (view == nullptr) {
    progress("whelpwise: no GL here (%s): running without drawing, no screenshots\n",
             engine::HeadlessGLView::unavailableReason().c_str());
    view = engine::View::create(kWindowTitle, size);
  }
  view_ = view;
}

void Player::frame() {
  lifecycle_->frame();
  ++framesRun_;
}

// Sends one finger through the given view handler. Scripts give design coordinates while the
// handler is passed frame coordinates, hence the conversion.
void Player::touch(void (engine::View::*handler)(int, const intptr_t[], const float[],
                                                 const float[]),
                   int finger, engine::Vec2 location) {
  engine::Vec2 at = view_->designToFrame(location);
  // Script finger 2 becomes id 102, so it cannot be mistaken for a mouse touch.
  intptr_t id = kScriptFingerBase + finger;
  ((*view_).*handler)(1, &id, &at.x, &at.y);
}

bool Player::mouseEvent(WindowInput::MouseEvent kind, int finger, engine::Vec2 location) {
  // In a window the first finger is the mouse, and goes through SDL's queue as a real one does.
  if (windowInput_ == nullptr || finger != 0) return false;
  if (!windowInput_->pushMouseEvent(kind, view_->designToFrame(location))) return false;
  // Taken from the queue at once, as headless: the script's next position may name a node
  // this move has just moved (a tool under the finger).
  view_->pollEvents();
  return true;
}

void Player::touchDown(int finger, engine::Vec2 location) {
  if (!mouseEvent(WindowInput::MouseEvent::Down, finger, location))
    touch(&engine::View::handleTouchesBegin, finger, location);
}

void Player::touchMove(int finger, engine::Vec2 location) {
  if (!mouseEvent(WindowInput::MouseEvent::Move, finger, location))
    touch(&engine::View::handleTouchesMove, finger, location);
}

void Player::touchUp(int finger, engine::Vec2 location) {
  if (!mouseEvent(WindowInput::MouseEvent::Up, finger, location))
    touch(&engine::View::handleTouchesEnd, finger, location);
}

// Sends press and release together, within one frame. A name other than "menu" counts as the back
// key.
void Player::key(const std::string& name) {
  engine::KeyCode code = name == "menu" ? engine::KeyCode::Menu : engine::KeyCode::Back;
  view_->handleKey(code, true);
  view_->handleKey(code, false);
}

void Player::enterBackground() {
  lifecycle_->enterBackground();
}

void Player::enterForeground() {
  lifecycle_->enterForeground();
}

void Player::screenshot(const std::string& fileName) {
  if (!canDraw_) {
    // Without GL there is no frame to write; the tour goes on without its pictures.
    engine::logWarningOnce("player:no-gl", "whelpwise: screenshot %s: nothing is drawn here",
                           fileName.c_str());
    if (!isTour_) ++screenshotsFailed_;
    return;
  }
  if (!engine::FileUtils::shared().createDirectory(screenshotDir_)) {
    engine::logWarning("whelpwise: screenshot folder %s: cannot be created",
                       screenshotDir_.c_str());
    ++screenshotsFailed_;
    return;
  }
  const std::string path = screenshotDir_ + "/" + fileName;
  // The file is written on the image writer's thread while the frames go on; the answer may
  // come after this run has ended: the token tells.
  std::weak_ptr<bool> alive = alive_;
  ++pendingShots_;
  // Safe to capture this: the token says whether this run (and the player) still exists.
  auto done = [this, alive](bool ok, const std::string& written) {
    if (alive.expired()) return;
    --pendingShots_;
    if (ok) {
      ++screenshotsWritten_;
      shotsWritten_.push_back(written);
      if (!isTour_ || !headless_) progress("whelpwise: screenshot %s\n", written.c_str());
    } else {
      ++screenshotsFailed_;
    }
  };
  // A window keeps nothing after presenting: its shot is taken from the next frame.
  if (headless_) {
    engine::saveScreenshotAsync(path, done);
  } else {
    engine::saveScreenshotOfNextFrame(path, done);
  }
}

void Player::windowScreenshot() {
  // The running number keeps two pictures from the same second apart.
  ++windowScreenshotCount_;
  screenshot("whelpwise-" + localTimeStamp() + "-" + std::to_string(windowScreenshotCount_) +
             ".png");
}

// Answers are used in the order they were queued. An index of 0 or more is used as it is and the
// label ignored; a negative one selects by label.
void Player::queueAnswer(int button, const std::string& label) {
  answers_.emplace_back(button, label);
}

engine::Node* Player::searchRoot() const {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  if (auto* change = dynamic_cast<engine::TransitionScene*>(scene)) return change->getInScene();
  return scene;
}

bool Player::writeDump(const std::string& path) {
  SceneDumpHeader header;
  header.sceneName = runningScene();
  header.visibleArea = visibleArea();
  if (engine::FileUtils::shared().writeStringToFile(dumpSceneTree(searchRoot(), header), path)) {
    progress("whelpwise: scene tree %s\n", path.c_str());
    return true;
  }
  engine::logWarning("whelpwise: scene tree %s: cannot be written", path.c_str());
  return false;
}

void Player::dump(const std::string& fileName) {
  if (!engine::FileUtils::shared().createDirectory(screenshotDir_) ||
      !writeDump(screenshotDir_ + "/" + fileName))
    ++dumpsFailed_;
}

std::vector<engine::Rect> Player::shownBoxes() const {
  std::vector<engine::Rect> boxes;
  SceneNames names(searchRoot());
  // Named nodes: the game's buttons, tools, dogs and dialogs, not the sprites inside them.
  for (engine::Node* node : names.nodes()) {
    const bool named = !node->getName().empty() || !names.layoutNamesOf(node).empty();
    if (named && isNodeShown(node)) boxes.push_back(nodeBoxInScene(node));
  }
  return boxes;
}

void Player::reportMonkey(const Monkey& monkey) {
  const std::string scene = runningScene();
  progress("whelpwise: monkey: %.0f s of game time, resident %.1f MB, in %s\n",
           monkey.secondsPlayed(), residentMegabytes(),
           scene.empty() ? "a change between scenes" : scene.c_str());
  std::fflush(stdout);
}

bool Player::writeRunContactSheet() {
  ContactSheetOptions sheet;
  sheet.fontFile = contactSheetFont();
  if (!writeContactSheet(shotsWritten_, options_.contactSheetPath, sheet)) return false;
  progress("whelpwise: contact sheet %s: %zu screenshots\n", options_.contactSheetPath.c_str(),
           shotsWritten_.size());
  return true;
}

std::optional<NodeSighting> Player::findNode(const NodeQuery& query) {
  SceneNames names(searchRoot());
  engine::Node* node = names.pick(query);
  if (node == nullptr) return std::nullopt;
  NodeSighting seen;
  seen.centre = nodeBoxInScene(node).center();
  seen.shown = isNodeShown(node);
  return seen;
}

std::vector<std::string> Player::closestNames(const std::string& name) {
  return SceneNames(searchRoot()).closestNames(name, 5);
}

std::string Player::runningScene() {
  const PlayerGameLink& link = playerGameLink();
  if (link.runningSceneName) return link.runningSceneName();
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  return scene != nullptr && dynamic_cast<engine::TransitionScene*>(scene) == nullptr
             ? scene->getName()
             : std::string();
}

bool Player::isRunningScene(const std::string& scene) {
  auto resolved = sceneNames_.find(scene);
  const std::string& wanted = resolved == sceneNames_.end() ? scene : resolved->second;
  return !wanted.empty() && runningScene() == wanted;
}

std::string Player::whyBusy() {
  engine::Director* director = engine::Director::getInstance();
  const PlayerGameLink& link = playerGameLink();
  engine::Scene* scene = director->getRunningScene();
  bool changing = scene == nullptr || director->getNextScene() != nullptr ||
                  dynamic_cast<engine::TransitionScene*>(scene) != nullptr ||
                  (link.isChangingScene && link.isChangingScene());
  if (changing) {
    const std::string running = runningScene();
    return "a change between scenes" + (running.empty() ? "" : " (on scene '" + running + "')");
  }
  const int loads = engine::BackgroundWork::inFlight() +
                    static_cast<int>(engine::TextureCache::shared().getPendingAsyncCount());
  if (loads > 0) return std::to_string(loads) + (loads == 1 ? " load" : " loads") + " pending";
  SceneNames names(searchRoot());
  SceneMotion motion = findSceneMotion(names);
  return motion.isAtRest() ? std::string() : motion.describe();
}

PixelReading Player::readPixel(engine::Vec2 point, engine::Color4B* color, std::string* why) {
  if (!canDraw_) {
    *why = "nothing drawn (no GL here)";
    return PixelReading::Unavailable;
  }
  const engine::Size size = view_->getFrameSize();
  const engine::Vec2 at = view_->designToFrame(point);
  const int x = static_cast<int>(std::floor(at.x));
  const int y = static_cast<int>(std::floor(at.y));
  if (x < 0 || y < 0 || x >= static_cast<int>(size.width) || y >= static_cast<int>(size.height)) {
    *why = "the point lies outside the frame";
    return PixelReading::Unavailable;
  }
  engine::RefPtr<engine::Image> pixels;
  if (headless_) {
    view_->makeCurrent();
    // GL counts rows from the bottom.
    pixels = engine::readFramebufferPixels(x, static_cast<int>(size.height) - 1 - y, 1, 1);
    if (pixels) *color = pixels->getPixel(0, 0);
  } else {
    if (windowFrame_ == nullptr || windowFrameAt_ != framesRun_) {
      if (!windowFrameAsked_) {
        windowFrameAsked_ = true;
        std::weak_ptr<bool> alive = alive_;
        engine::Renderer::shared().captureNextFrame([this, alive](engine::Image* frame) {
          if (alive.expired()) return;
          windowFrameAsked_ = false;
          windowFrame_ = frame;
          // Drawn during the frame being run: it counts once that frame is done.
          windowFrameAt_ = framesRun_ + 1;
        });
      }
      return PixelReading::NextFrame;
    }
    pixels = windowFrame_;
    if (pixels) *color = pixels->getPixel(x, y);
  }
  if (!pixels) {
    *why = "the frame could not be read";
    return PixelReading::Unavailable;
  }
  return PixelReading::Read;
}

std::optional<std::string> Player::storedValue(const std::string& key) {
  engine::KeyValueStore& store = engine::KeyValueStore::shared();
  if (!store.hasKey(key)) return std::nullopt;
  return store.getStringForKey(key);
}

std::optional<std::string> Player::loggedLine(const std::string& text) {
  return console_ ? console_->firstLineHolding(text) : std::nullopt;
}

engine::Rect Player::visibleArea() {
  engine::Director* director = engine::Director::getInstance();
  return {director->getVisibleOrigin(), director->getVisibleSize()};
}

void Player::warn(const std::string& message) {
  if (options_.quiet) return;
  std::fprintf(stderr, "whelpwise: warning: %s\n", message.c_str());
}

void Player::fail(const std::string& message, const std::string& screenshotName) {
  std::fprintf(stderr, "whelpwise: %s\n", message.c_str());
  if (!canDraw_ || !engine::FileUtils::shared().createDirectory(screenshotDir_)) return;
  const std::string path = screenshotDir_ + "/" + screenshotName;
  if (headless_) {
    if (engine::saveScreenshot(path)) {
      shotsWritten_.push_back(path);
      std::fprintf(stderr, "whelpwise: shown in %s\n", path.c_str());
    }
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  // Safe to capture this: the token says whether this run (and the player) still exists.
  engine::saveScreenshotOfNextFrame(path, [this, alive](bool ok, const std::string& written) {
    if (!ok) return;
    std::fprintf(stderr, "whelpwise: shown in %s\n", written.c_str());
    if (!alive.expired()) shotsWritten_.push_back(written);
  });
}

int Player::run() {
  console_ = std::make_unique<PlayerConsole>(options_.quiet     ? PlayerConsole::Verbosity::Quiet
                                             : options_.verbose ? PlayerConsole::Verbosity::Verbose
                                                                : PlayerConsole::Verbosity::Normal);
  headless_ = options_.headless || !engine::hasDisplay();
  // Headless, game time is virtual from the start: everything made from here on reads it.
  // So is it in a window with --fixed-step.
  lifecycle_ = std::make_unique<GameLifecycle>("whelpwise", headless_ || options_.fixedStep
                                                                ? GameLifecycle::Timing::FixedStep
                                                                : GameLifecycle::Timing::RealTime);
  if (!prepareFolders() || !loadScript()) return kPlayerUsageExitCode;
  lifecycle_->openStore(dataDir_);
  writeStoreValues();
  installBridgeHost();
  if (options_.seed) {
    ZRUtils::randomize(static_cast<long>(*options_.seed));
    std::srand(static_cast<unsigned>(*options_.seed));
  } else {
    ZRUtils::randomize();
  }
  if (options_.language) engine::setLanguageOverride(options_.language);

  // As a phone's runtime: the context attributes are asked for before the surface exists.
  playerGameLink() = PlayerGameLink();
  if (!lifecycle_->adoptApplication(createWhelpwiseApplication())) {
    std::fprintf(stderr, "whelpwise: there is no application to run\n");
    return 1;
  }
  if (!prepareStart()) return kPlayerUsageExitCode;
  if (options_.seed && whelpwiseSeedHandler != nullptr)
    whelpwiseSeedHandler(static_cast<uint32_t>(*options_.seed));
  lifecycle_->askContextAttributes();
  createView();
  if (headless_ && lifecycle_->timing() == GameLifecycle::Timing::RealTime) {
    // The window could not be opened after all: run on the virtual clock like --headless.
    lifecycle_->useFixedStep();
    if (!loadScript() || !prepareStart()) return kPlayerUsageExitCode;
  }
  canDraw_ = lifecycle_->attachView(view_.get());

  if (headless_) {
    lifecycle_->startSound();
  } else {
    bool audible = lifecycle_->startSound();
    progress("whelpwise: sound %s\n", audible              ? "on"
                                      : options_.fixedStep ? "off (fixed steps)"
                                                           : "off (no audio device)");
    windowAnswer_ = makeSdlMessageBoxAnswer();
    if (auto* window = dynamic_cast<engine::SdlGLView*>(view_.get())) {
      WindowInput::Hooks hooks;
      // Safe to capture this: the window input is the player's own and goes before it.
      hooks.screenshot = [this] { windowScreenshot(); };
      hooks.enterBackground = [this] { enterBackground(); };
      hooks.enterForeground = [this] { enterForeground(); };
      windowInput_ = std::make_unique<WindowInput>(window, std::move(hooks));
      windowInput_->attach();
    }
  }

  if (!lifecycle_->launch()) {
    std::fprintf(stderr, "whelpwise: the application did not finish launching\n");
    return 1;
  }
  if (isTour_ && canDraw_)
    progress("whelpwise: headless: a short tour; screenshots go to %s\n", screenshotDir_.c_str());
  else if (isTour_)
    progress("whelpwise: headless: a short tour, undrawn, without screenshots\n");
  return runFrames();
}

int Player::runFrames() {
  engine::Director* director = engine::Director::getInstance();

  // Frames after the script (or in all without one); -1: until the window closes.
  long framesLeft = options_.frames ? *options_.frames : -1;
  // Headless, a script or the monkey ends the run; a window stays open after it until closed.
  const bool plays = script_ || options_.monkeySeconds;
  if (headless_ && plays && !options_.frames) framesLeft = 0;
  if (!plays && framesLeft == 0) return 0;
  // Headless without a script (a skipped tour): the first frame only.
  if (headless_ && !plays && framesLeft < 0) framesLeft = 0;
  std::optional<ScriptRunner> runner;
  if (script_) runner.emplace(*script_, this);
  std::optional<Monkey> monkey;
  if (options_.monkeySeconds) {
    const auto seed = static_cast<uint32_t>(
        options_.seed ? *options_.seed
                      : static_cast<unsigned long>(SteadyClock::now().time_since_epoch().count()));
    progress("whelpwise: monkey: %.0f s of game time, seed %u\n", *options_.monkeySeconds, seed);
    monkey.emplace(
        this, [this] { return shownBoxes(); }, *options_.monkeySeconds, seed);
  }

  SteadyClock::time_point nextFrame = SteadyClock::now();
  bool scriptDone = !runner && !monkey;
  // The first frame comes before the script, so that the first scene has entered.
  bool first = true;
  while (true) {
    if (!headless_) {
      view_->pollEvents();
      if (view_->windowShouldClose()) break;
    }
    if (!first && !scriptDone && !(runner ? runner->advance() : monkey->advance()))
      scriptDone = true;
    if (!first && scriptDone && framesLeft == 0) break;
    frame();
    if (monkey && !scriptDone && framesRun_ % (60 * Monkey::kFramesPerSecond) == 0)
      reportMonkey(*monkey);
    if (first) {
      first = false;
      if (options_.reportStartup) {
        double ms =
            std::chrono::duration<double, std::milli>(SteadyClock::now() - processStart()).count();
        std::printf("whelpwise: first frame after %.1f ms\n", ms);
        std::fflush(stdout);
      }
      if (!script_ && framesLeft > 0) --framesLeft;
    } else if (scriptDone && framesLeft > 0) {
      --framesLeft;
    }
    if (director->isEnded()) break;
    if (!headless_) {
      // The game may change its frame rate at any time.
      double seconds = director->getAnimationInterval() > 0.0 ? director->getAnimationInterval()
                                                              : ScriptRunner::kFrameSeconds;
      auto interval =
          std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));
      nextFrame += interval;
      SteadyClock::time_point now = SteadyClock::now();
      if (nextFrame < now - interval) nextFrame = now;  // fell behind: no catching up
      std::this_thread::sleep_until(nextFrame);
    }
  }

  // A window's screenshot is taken from the frame after it was asked for.
  if (!headless_ && pendingShots_ > 0 && !director->isEnded() && !view_->windowShouldClose())
    frame();
  engine::ImageFileWriter::shared().finishAll();
  screenshotsFailed_ += pendingShots_;  // a window's shot that was never drawn
  pendingShots_ = 0;

  if (!options_.dumpTreePath.empty() && !writeDump(options_.dumpTreePath)) ++dumpsFailed_;
  if (monkey) {
    std::string scenes;
    for (const auto& [name, count] : monkey->scenesEntered())
      scenes += (scenes.empty() ? "" : ", ") + name + " " + std::to_string(count);
    std::string trail;
    for (const std::string& name : monkey->sceneTrail())
      trail += (trail.empty() ? "" : " ") + name;
    progress("whelpwise: monkey: %s in %.0f s of game time; scenes entered: %s\n",
             monkey->describe().c_str(), monkey->secondsPlayed(), scenes.c_str());
    progress("whelpwise: monkey: scenes in turn: %s\n", trail.c_str());
  }
  const bool sheetFailed = !options_.contactSheetPath.empty() && !writeRunContactSheet();
  if (lifecycle_->timing() == GameLifecycle::Timing::FixedStep) {
    progress("whelpwise: %ld frames, %.2f s of game time\n", framesRun_,
             static_cast<double>(framesRun_) * ScriptRunner::kFrameSeconds);
  }
  if (isTour_ && canDraw_) {
    progress("whelpwise: tour done: %d screenshots in %s\n", screenshotsWritten_,
             screenshotDir_.c_str());
  }
  if (runner && runner->failureCount() > 0) {
    std::fprintf(stderr, "whelpwise: %s: %d %s%s\n", script_->name.c_str(), runner->failureCount(),
                 runner->failureCount() == 1 ? "check failed" : "checks failed",
                 runner->hasStopped() ? "; the script stopped early" : "");
    return kPlayerScriptFailedExitCode;
  }
  if (screenshotsFailed_ > 0) {
    std::fprintf(stderr, "whelpwise: %d screenshots could not be written\n", screenshotsFailed_);
    return 1;
  }
  if (dumpsFailed_ > 0) {
    std::fprintf(stderr, "whelpwise: %d scene trees could not be written\n", dumpsFailed_);
    return 1;
  }
  if (sheetFailed) {
    std::fprintf(stderr, "whelpwise: --contact-sheet %s: the contact sheet could not be written\n",
                 options_.contactSheetPath.c_str());
    return 1;
  }
  return 0;
}

void Player::tearDown() {
  if (tornDown_) return;
  tornDown_ = true;
  if (windowInput_) windowInput_->detach();
  if (lifecycle_) lifecycle_->end();
  windowInput_.reset();
  windowFrame_ = nullptr;
  view_ = nullptr;
  lifecycle_.reset();
  playerGameLink() = PlayerGameLink();
  host_.reset();
  if (options_.language) engine::setLanguageOverride(std::nullopt);
}

}  // namespace

std::string builtInGeneratedAssetsDir() {
  return WHELPWISE_GENERATED_ASSETS_DIR;
}

std::string builtInSourceAssetsDir() {
  return WHELPWISE_SOURCE_ASSETS_DIR;
}

std::string contactSheetFont() {
  return "fonts/Arial Rounded MT Bold.ttf";
}

// The player is destroyed on return, so a caller can start another run in the same process.
int runPlayer(const PlayerOptions& options) {
  Player player(options);
  return player.run();
}

int playerMain(int argc, char** argv) {
  (void)processStart();
  // Leaves out the program name: argc 3 gives two arguments. With argc 0 the range is empty
  // instead of starting past its end.
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  PlayerOptions options;
  std::string error;
  switch (parsePlayerOptions(args, &options, &error)) {
    case PlayerParse::Help:
      std::printf("%s", playerUsage().c_str());
      return 0;
    case PlayerParse::Error:
      std::fprintf(stderr, "whelpwise: %s\n", error.c_str());
      return kPlayerUsageExitCode;
    case PlayerParse::Run:
      break;
  }
  // A layout file takes precedence: the viewer runs instead of the game, and --script is not
  // looked at in this function.
  if (!options.layoutPath.empty()) return runLayoutViewer(options);
  return runPlayer(options);
}
