// ZRUtils: the framework's static functions. The bridge to the host application (requests,
// queries, the host's answers and notifications, the features built on them) and the general
// helpers: scenes, time and random numbers, files, strings, geometry, node trees, sound
// effects and music, particles, click throttling and Bezier path files.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/actions/bezier_by.h"
#include "engine/base/color.h"
#include "engine/base/rect.h"
#include "engine/base/ref_ptr.h"
#include "engine/base/value.h"
#include "engine/base/vec2.h"
#include "framework/utils/zr_alignment.h"
#include "framework/utils/zr_chartboost_location.h"

namespace engine {
class FiniteTimeAction;
class Image;
class Node;
class RenderTexture;
class Scene;
class Texture2D;
class TransitionScene;
}  // namespace engine

class BridgeHost;

/// The callback of a callback-shaped request: the answer's value (the tag of the request it
/// answers) and its text. Called on the game thread.
using ZRActionCallback = std::function<void(int value, const std::string& text)>;

/// A point of a Bezier path file: `endPosition` is the anchor, `controlPoint1` the incoming
/// control point and `controlPoint2` the outgoing one (design points).
using ZRBezierPoint = engine::BezierConfig;

/// Every function runs on the game thread unless its comment says otherwise.
class ZRUtils {
 public:
  ZRUtils() = delete;

  // ---- the host bridge: primitives ----

  /// Installs the host the requests go to (null: none, every request is dropped and every
  /// query answers the empty string).
  static void setBridgeHost(std::shared_ptr<BridgeHost> host);
  /// The installed host, or null.
  static BridgeHost* getBridgeHost();

  /// A request without answer; nothing is sent when the host cannot be reached.
  static void callaction_void(int action, const std::string& text);
  /// A request answered later: `callback` replaces the registered callback first (even when
  /// the host cannot be reached), then the request is sent.
  static void callaction_void_callback(int action, int tag, const std::string& text,
                                       ZRActionCallback callback);
  /// A request answered at once; the empty string when the host cannot be reached.
  static std::string callaction_retstr(int action, const std::string& text);

  /// The host's answer to a callback-shaped request (`value` is the request's tag, `action`
  /// its action) or one of its notifications (value 15, actions 56 and 76). It only records
  /// the answer and hands the work to the game thread. May run off the game thread.
  static void cppcallback(int value, std::string_view text, int action);
  /// The host asking the game for a text: always the empty string. May run off the game thread.
  static std::string javaActionRetString(int code);

  /// Empties the registered callback.
  static void clearActionCallback();
  /// Whether a callback is registered.
  static bool hasActionCallback();
  /// The built-in handling of an arriving answer of `action`: 76 restores sound and is
  /// handled (true); every other action is left to the registered callback (false).
  static bool handleActionCallback(int action);
  /// Whether an answer waits in the pending slot. May run off the game thread.
  static bool hasPendingAnswer();
  /// What the host's value-15 notification runs on the game thread: dropping the textures no
  /// node uses. Null restores the default (the engine's texture cache).
  static void setUnusedTexturePurge(std::function<void()> purge);

  // ---- the host bridge: requests without answer ----

  /// Opens a link in the platform's browser or store.
  static void openURL(const std::string& link);
  /// The mail composer with a picture attached; a null part is left empty.
  static void sendEMail(const char* to, const char* subject, const char* body,
                        const char* attachment);
  /// Shares a picture file; a null text or service identifier is left empty.
  static void facebookUploadPhoto(const std::string& imagePath, const char* text,
                                  const char* serviceId);
  static void sharePhoto(const std::string& imagePath, const char* text, const char* serviceId);
  /// The banner advert. Negative x and y, and width and height of 0 or less, are the host's
  /// own placement codes and are sent unconverted; `offset` is in design points.
  static void showAds(const std::string& adUnit, char kind, int x, int y, int width, int height,
                      ZRAlignment alignment, engine::Vec2 offset);
  /// Hides the banner.
  static void hideAds();
  /// The more-games button; x and y below 0 are placement codes and are sent unconverted.
  static void showMoreGameButton(int x, int y, int width, int height, const std::string& key,
                                 const std::string& link, ZRAlignment alignment, char kind);
  static void hideMoreGameButton();
  /// Refreshes the more-games data; like the banner, refused (and the director ended) before
  /// `start`.
  static void updateMoreGameData(const std::string& first, bool flag, const std::string& key);
  /// Rating prompt: action 23 when `prompt`, else 22 (the host decides). A null title is empty.
  static void callRating(bool prompt, const char* title, const std::string& message,
                         const std::string& link, bool flag);
  static void checkRatingOnStartup(const char* title, const std::string& message,
                                   const std::string& link, bool flag);
  static void promptForRating(const char* title, const std::string& message,
                              const std::string& link, bool flag);
  static void setMoreGameFolder(const std::string& folder);
  static void showMoreGameDialog(const std::string& first, const std::string& second);
  static void showAwardDialog(const std::string& first, const std::string& second);
  /// Loads, then shows, the full-screen advert (nothing when ads are disabled).
  static void prepareAdsFullScreen(const std::string& adUnit);
  static void showAdsFullScreen();
  /// An analytics event with its further texts, up to the first null among them.
  static void umengEvent(const std::string& event, std::initializer_list<const char*> arguments);
  static void umengEvent0(const std::string& event);
  static void umengEvent1(const std::string& event, const std::string& argument);
  static void talkingStopRecord();
  static void talkingStopPlaying(bool flag);
  static void clearAllLocalNotifications();
  /// A local notification `seconds` from now; a null extra is left empty.
  static void addLocalNotification(const std::string& message, float seconds, bool flag,
                                   const char* extra);
  static void showForParentDialog(const std::string& first, const std::string& second);

  // ---- the host bridge: requests answered through the callback ----

  /// A two-button message box; the title is left out when null.
  static void showMessageYesNo(const std::string& message, int tag, ZRActionCallback callback);
  static void showMessageYesNo(const char* title, const std::string& message, int tag,
                               ZRActionCallback callback);
  /// A one-button message box. It empties the registered callback.
  static void showMessage(const std::string& message);
  static void showMessage(const char* title, const std::string& message);
  /// A message box with up to three buttons, text sent unchanged.
  static void showMessage3Button(const std::string& text, int tag, ZRActionCallback callback);
  /// A null title leaves its field empty; a null button2 or button3 is left out.
  static void showMessage3Button(const char* title, const std::string& message,
                                 const std::string& button1, const char* button2,
                                 const char* button3, int tag, ZRActionCallback callback);
  /// The camera or the album; a null extra is left empty.
  static void showARCamera(int tag, const std::string& first, bool flag1, bool flag2, bool flag3,
                           bool flag4, ZRActionCallback callback, bool flag5, const char* extra);
  static void selectPhotoFromDeviceAlbum(int tag, ZRActionCallback callback, bool flag);
  static void selectPhotoFromDeviceCamera(int tag, ZRActionCallback callback, bool flag);
  /// Starts voice recording; the numbers are the host's, sent in order with "%f".
  static void talkingStartRecord(float a, float b, float c, bool flag, float d, int tag,
                                 ZRActionCallback callback);
  /// Plays the last recording; `value` is the host's, sent with "%f".
  static void talkingStartPlayLast(float value, int tag, ZRActionCallback callback);

  // ---- the host bridge: queries ----

  /// The album folder for pictures named with `prefix`, without the final "/".
  static std::string getAlbumFolderPath(const std::string& prefix);
  /// The application version text.
  static std::string getApplicationVersion();
  /// Whether the host consumed the back key.
  static bool backPressed();
  /// Asked until the host gives a non-empty answer, then kept.
  static std::string getDeviceType();
  /// Whether the host says the banner is shown ("Y").
  static bool isAdsVisible();
  /// The host's temporary folder (its path ends with "/").
  static std::string getTemporaryFolderPath();
  /// Whether the banner is actually on screen ("Y").
  static bool isAdsReallyVisible();
  static bool isNetworkAvailable();
  /// Asked until the host gives a non-empty answer, then kept.
  static std::string getPlatformStoreName();
  /// True unless the host answers exactly "0" (so also when it cannot be reached).
  static bool isMoreGameEnabled();
  /// The banner of that kind, design points; 0 by 0 when the host's answer has no comma.
  static engine::Size getAdsSize(char kind);

  // ---- the host bridge: device and process ----

  /// Device-type tests; the first three are computed once and kept.
  static bool isLowPerformanceDevice();
  static bool isIPhone5();
  static bool isSmallScreen();
  static bool isIosLowPerformanceDevice();
  static bool isIosLowPerformanceDeviceIPad2();
  static bool isIosLowPerformanceDeviceIPad2Mini1();
  static bool isIosRetina() { return true; }
  static int getDeviceOSVersion() { return 0; }
  static void onAppResume(bool newSession) {}
  /// True during the whole first process after installation.
  static bool isFirstRunAfterInstall();
  /// Must come before any other bridge call: sets the started flag and the first-run flags.
  static void start();
  /// Whether `start` has run in this process.
  static bool isStarted();
  /// When set, the advert requests send nothing.
  static void setAdsDisabled(bool disabled);
  static bool isAdsDisabled();

  // ---- interstitial adverts ----

  /// An interstitial at once (nothing when ads are disabled).
  static void showChartboost(ZRChartboostLocation location);
  /// Counts the request; shows one every `every` requests, or at once when forced.
  static void showChartboost(int every, bool force1, bool force2, ZRChartboostLocation location);
  /// The counted rule at start-up; nothing in the first process after installation.
  static void showChartboostOnAppStartup(bool skip, bool force1, bool force2, int every);
  /// The counted rule when the application comes back.
  static void showChartboostOnAppResume(bool force1, bool force2, int every);
  /// Nothing on the very first press after installation; later, the first accepted press
  /// of each process may show one.
  static void showChartboostOnPlayButton(bool ignored, bool force1, bool force2, int every);

  // ---- scenes, time and random numbers ----

  /// Replaces the running scene, through a fade of `duration` seconds unless it is 0.
  static void showScene(engine::Scene* scene, float duration);
  /// Replaces the running scene with a transition scene.
  static void showScene(engine::TransitionScene* transition);
  /// Wall-clock milliseconds since the epoch (the engine's clock).
  static int64_t millisecond();
  /// Local time as 14 digits, "%Y%m%d%H%M%S".
  static std::string getSystemYMDHMS();
  /// Local date as "%Y%m%d".
  static std::string getSystemYMD();
  /// Seeds the 48-bit generator with the current time in seconds.
  static void randomize();
  /// Seeds the 48-bit generator with `seed` (tests and replays).
  static void randomize(long seed);
  /// 0 when n is 0, else the generator's next non-negative value modulo n.
  static int randomInt(int n);
  /// A uniform number in [0, 1) from the same generator (24 bits of it).
  static float randomUnit() { return static_cast<float>(randomInt(1 << 24)) / 16777216.0f; }

  // ---- file names and folders ----

  /// Found through the asset search paths.
  static bool fileExists(const std::string& path);
  /// `count` names: prefix, first + i padded with zeros to `digits` digits, ".png".
  static std::vector<std::string> createFileList(const std::string& prefix, int count, int first,
                                                 int digits);
  /// Empties a list made by createFileList.
  static void deleteFileList(std::vector<std::string>& list);
  /// Prefix, number padded to `digits` digits, then the suffix (".png" when null).
  static std::string createFileName(const std::string& prefix, int number, int digits,
                                    const char* suffix = nullptr);
  /// Prefix, a padded, "-", b padded, ".png".
  static std::string createFileNameSuffix(const std::string& prefix, int a, int b, int digits);
  /// Removes the text from the last `mark` up to the last "." (or the end), unless a "/"
  /// follows the mark or there is no ".".
  static std::string removeFileSuffix(const std::string& path, const std::string& mark);
  /// removeFileSuffix, then mark + extra just before the last ".".
  static std::string addFileSuffix(const std::string& path, const std::string& mark,
                                   const std::string& extra);
  static std::string addFileSuffix(const std::string& path, const std::string& mark, int number);
  /// Up to and including the last "/"; empty when there is none.
  static std::string getFilePath(const std::string& path);
  /// After the last "/"; the whole path when there is none.
  static std::string getFileName(const std::string& path);
  /// The file name without folder and extension read as a number; -1 without "/" or ".".
  static int getFileNameNo(const std::string& path);
  /// The writable folder plus each part of `sub` that ends with "/" (created, mode 0755).
  static std::string getWritableFolderPath(const std::string& sub);
  static std::string getCachesFolderPath(const std::string& sub);
  /// The system's result of removing the file (0 on success).
  static int deleteFile(const std::string& path);
  /// Byte-for-byte copy into a new or truncated target.
  static bool copyFile(const std::string& source, const std::string& target);
  /// Appends the full path of each file of `folder` whose name ends with `suffix`; order 1
  /// sorts the whole list ascending, 2 reverses it, anything else keeps it.
  static void getFolderFiles(const std::string& folder, std::vector<std::string>& list,
                             const std::string& suffix, int order);

  // ---- strings and parsing ----

  /// Replaces the first occurrence in place; true when one was replaced.
  static bool replace(std::string* text, std::string_view from, std::string_view to);
  static std::string replace(std::string_view text, std::string_view from, std::string_view to);
  /// Replaces every occurrence, left to right; text produced by a replacement is not searched
  /// again, so the call always ends.
  static void replaceAll(std::string* text, std::string_view from, std::string_view to);
  /// Appends the number padded with zeros to `digits` digits.
  static void stringAddInt(std::string* text, int number, int digits);
  static std::string stringAddInt(std::string_view text, int number, int digits);
  /// Splits at the characters of `separators`; runs count as one, a leading separator gives
  /// an empty first field, trailing ones no empty last field.
  static void split(std::string_view text, std::string_view separators,
                    std::vector<std::string>& list);
  static bool startWith(std::string_view text, std::string_view prefix);
  /// True when the first occurrence of the suffix ends the text.
  static bool endWith(std::string_view text, std::string_view suffix);
  static bool equals(std::string_view a, std::string_view b) { return a == b; }
  /// Comma-separated integers; every field counts as at least one character long.
  static void parseIntString(std::string_view text, std::vector<int>& list);
  /// "{x,y}": the first and last characters are skipped; unchanged when there is no comma.
  static void parsePositionCString(const char* text, float* x, float* y);
  static void parsePositionString(std::string_view text, float* x, float* y);
  /// "r|g|b", each number's low 8 bits; black with fewer than two "|".
  static engine::Color3B parseColorString(std::string_view text);

  // ---- geometry: design points and screen pixels ----

  /// A design position (points) as a screen position (pixels, truncated) for the alignment.
  static int design2RuntimeX(float x, ZRAlignment alignment);
  static int design2RuntimeY(float y, ZRAlignment alignment);
  /// A design length (points) as screen pixels, truncated.
  static int design2RuntimeW(float w);
  static int design2RuntimeH(float h);
  /// A screen length (pixels) as design points.
  static float runtime2DesignW(float w);
  static float runtime2DesignH(float h);
  static float radianToDegree(float radians) { return radians * 57.29578f; }
  static float degreeToRadian(float degrees) { return degrees * 0.017453292f; }
  /// The arc tangent of dy / dx of p - q (0 when dy is 0, pi/2 when only dx is 0).
  static float twoPointRadian(engine::Vec2 p, engine::Vec2 q);
  /// The direction of p - q counter-clockwise from the x axis, radians in [0, 2 pi).
  static float twoPointRadianNormal(engine::Vec2 p, engine::Vec2 q);
  /// twoPointRadianNormal in degrees, [0, 360).
  static float twoPointDegreeNormal(engine::Vec2 p, engine::Vec2 q);
  /// The difference of two angles folded into [0, 180], degrees.
  static float subDegree(float a, float b);
  /// The rectangle scaled by `factor` about its centre.
  static engine::Rect zoomRect(const engine::Rect& rect, float factor);
  /// The node's bounding box in world space.
  static engine::Rect calculateAABBInWorld(engine::Node* node);
  /// The smallest rectangle holding `rect` and the node's world box.
  static engine::Rect combineAABBInWorld(const engine::Rect& rect, engine::Node* node);
  /// The world boxes of the nodes up to the first null, combined (the zero rectangle for none).
  static engine::Rect combineAABBInWorld(std::initializer_list<engine::Node*> nodes);
  /// Products of the x and y scales of the node and its ancestors.
  static engine::Vec2 getNodeToWorldScale(engine::Node* node);
  /// Sum of the rotations of the node and its ancestors, degrees.
  static float getNodeToWorldRotation(engine::Node* node);
  /// Changes the anchor point without moving the node on screen (rotation not counted).
  static void setNodeAnchorPoint(engine::Node* node, engine::Vec2 anchor);

  // ---- node trees ----

  /// The node's own child with the tag, else a depth-first search of the children in order.
  static engine::Node* findChildByTag(engine::Node* node, int tag);
  /// The first own child whose name starts with the prefix, else the same search inside each
  /// child in order.
  static engine::Node* findChildByNameStartWith(engine::Node* node, std::string_view prefix);
  /// The node and every ancestor are visible.
  static bool isVisibleInParent(engine::Node* node);

  // ---- point lists ----

  /// Point lists are held by value: a clone is an independent copy.
  static std::vector<engine::Vec2> cloneCcpArray(const std::vector<engine::Vec2>& list);
  static void clearCcpArray(std::vector<engine::Vec2>& list);
  static void releaseCcpArray(std::vector<engine::Vec2>& list);

  // ---- sound effects and music ----

  /// Registers a file under a key and preloads it; a missing file is logged and skipped.
  static void addEffect(const std::string& key, const std::string& file);
  /// The key is the file name without folder and extension.
  static void addEffect(const std::string& file);
  static void addEffectOnce(const std::string& file);
  /// Index of the first entry with the key, or -1.
  static int getEffectIndexByKey(const std::string& key);
  static std::string getEffectFileNameByKey(const std::string& key);
  /// Plays a registered effect at `volume` (0-1), silenced when effects are muted; the audio
  /// id or -1.
  static int playEffect(const std::string& key, bool loop, float volume);
  static int playEffectByIndex(int index, bool loop, float volume);
  /// Plays subject to the master volume only; the audio id or -1.
  static int playEffectForce(const std::string& key, bool loop, float volume);
  static int playEffectForceByIndex(int index, bool loop, float volume);
  /// One sound by its audio id.
  static void stopEffect(int audioId);
  static void pauseEffect(int audioId);
  static void resumeEffect(int audioId);
  /// Every sound but the background music.
  static void stopAllEffect();
  static void pauseAllEffect();
  static void resumeAllEffect();
  /// Every sound, music included (background and foreground).
  static void pauseSound3x();
  static void resumeSound();
  /// Playing (or starting); paused; either of them.
  static bool isEffectPlaying(int audioId);
  static bool isEffectPaused(int audioId);
  static bool isEffectPlayingOrPaused(int audioId);
  static void releaseEffect(const std::string& file);
  static void releaseEffectByKey(const std::string& key);
  static void clearEffect();
  /// Loops the file as background music at `volume` (0-1); not restarted when it already
  /// plays. Its audio id.
  static int playBackgroundMusic(const std::string& file, float volume);
  static void stopBackgroundMusic();
  static void pauseBackgroundMusic();
  static void resumeBackgroundMusic();
  /// 0-1; applied at once unless the music is muted.
  static void setBackgroundMusicVolume(float volume);
  static float getBackgroundMusicVolume();
  static int getBackgroundMusicId();
  static bool getIsBGMusicMute();
  static bool getIsEffectMute();
  /// Persisted under "isBGMusicMute".
  static void setIsBGMusicMute(bool muted);
  /// Persisted under "isEffectMute"; applied at once to every sound but the music.
  static void setIsEffectMute(bool muted);

  // ---- particles ----

  /// A particle system from a property-list file added to `parent` (named after the file);
  /// at the parent's centre when `centre`, else at `position`.
  static engine::Node* playParticle(const std::string& file, engine::Node* parent, int zOrder,
                                    bool autoRemove, bool centre, engine::Vec2 position,
                                    float scale, float rotation);
  /// How playParticle asks a framework node (one that mixes in ZRBase) for its
  /// content rectangle in its own space: false for other nodes. The framework,
  /// which sits above these utilities, installs it.
  using ContentRectInNode = bool (*)(engine::Node* node, engine::Rect* out);
  static inline ContentRectInNode s_contentRectInNode = nullptr;

  // ---- delayed execution and click throttling ----

  /// Runs `function` once after `delay` seconds on the game thread.
  static void delayExecute(float delay, std::function<void()> function);
  /// True (and the key's time set to now) when the key is new or more than `milliseconds`
  /// have passed since its last accepted click.
  static bool canClick(const std::string& key, int64_t milliseconds);

  // ---- Bezier path files ----

  /// The curves of a path file, each the list of its points in curve order.
  static std::vector<std::vector<ZRBezierPoint>> preReadBezierPlist(const std::string& file);
  /// One action list per curve: a placement, then one Bezier move of `duration` seconds per
  /// further point; with `closed` the last move returns to point 0. Run each as a sequence.
  static std::vector<std::vector<engine::RefPtr<engine::FiniteTimeAction>>> readBezierActionPlist(
      const std::string& file, float duration, bool closed);
  /// One list of evenly spaced points (`spacing` design points apart) per curve.
  static std::vector<std::vector<engine::Vec2>> readBezierPonitsFromPlist(const std::string& file,
                                                                          float spacing, int steps);
  /// Appends points of one cubic segment, about `spacing` apart along it (its end excluded).
  static void getPointVector(std::vector<engine::Vec2>& points, engine::Vec2 start,
                             engine::Vec2 control1, engine::Vec2 control2, engine::Vec2 end,
                             float spacing, int steps);
  /// The points ("points") and curves ("curves", lists of point indices) of a path read into
  /// a value; `name` names it in log lines. False (logged) when a key is missing or malformed.
  static bool parseBezierPaths(const engine::Value& root, const std::string& name,
                               std::vector<ZRBezierPoint>* points,
                               std::vector<std::vector<int>>* curves);

  // ---- process state ----

  /// Forgets the process-wide state of the bridge and the helpers (the registered callback,
  /// the pending answer, the flags, kept answers and counters, the sound registry, the click
  /// times), as a new process would start. For tests and simulated restarts.
  static void resetState();

  // ---- screen capture and the last screenshot (library whelpwise_framework_snapshot) ----
  // The last screenshot is either an image (a capture) or a file; the image is also cached as
  // a texture under kLastScreenShotKey. Captures need GL: without it they give null.

  /// The texture cache key of the captured image.
  static constexpr const char* kLastScreenShotKey = "_K_ZR_SC";
  /// Renders `node` into a picture of `rect` (design points, world space; an empty rectangle
  /// means the visible area), at the screen's pixel size when `frameSize`. The picture becomes
  /// the last screenshot; its texture, or null (logged) when nothing could be drawn.
  static engine::Texture2D* captureScreen(engine::Node* node, const engine::Rect& rect,
                                          bool frameSize);
  static engine::Texture2D* captureScreen(engine::Node* node, bool frameSize);
  /// The render texture's picture (upright) becomes the last screenshot; its texture or null.
  static engine::Texture2D* captureScreenFromRender(engine::RenderTexture* renderTexture);
  /// The picture file becomes the last screenshot; its texture, or null when it cannot be
  /// loaded (then nothing is held).
  static engine::Texture2D* captureScreenFromFile(const std::string& file);
  /// The texture of the held image, else of the held file, else null.
  static engine::Texture2D* getLastScreenShotTexture();
  /// The held image, or null.
  static engine::Image* getLastScreenShotImage();
  /// Forgets the last screenshot and drops its cached texture.
  static void releaseLastScreenShot();
  /// Writes the last screenshot to `path` (PNG or JPEG by its extension; `asJpeg` drops
  /// alpha). `unpremultiply` divides the colours of a held image by alpha in the written copy
  /// only. False (logged) when nothing is held or the file cannot be written.
  static bool saveLastScreenShot(const std::string& path, bool asJpeg, bool unpremultiply);
  /// Writes it as "screenshot.jpg" / "screenshot.png" in the host's temporary folder; the
  /// path written, or "" (logged) when there is no folder or the write fails.
  static std::string saveLastScreenShot(bool asJpeg, bool unpremultiply);
  /// Writes it into the host's album folder as prefix + local time (+ "_2", "_3"... when that
  /// name is taken) + extension, hands the file to the host and shows "Success!". False
  /// (logged, no message) when the file could not be written.
  static bool saveLastScreenShotToSystemAlbum(const std::string& prefix, bool asJpeg,
                                              bool unpremultiply);

  // ---- capture state read by sprites and layers ----

  /// True while a screen capture renders.
  static inline bool s_isCaptureScreen = false;
  /// The current capture is at the screen's pixel size.
  static inline bool s_isCaptureScreenFrameSize = false;
};
