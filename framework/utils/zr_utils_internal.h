// State and small helpers shared by the files of ZRUtils; not part of its interface.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/utils/bridge_host.h"
#include "framework/utils/zr_utils.h"

namespace zr_utils_detail {

/// The bridge's process state: game thread only (the pending answer has its own lock).
struct BridgeState {
  std::shared_ptr<BridgeHost> host;
  ZRActionCallback callback;
  bool isStarted = false;
  bool isAdsDisabled = false;
  std::string deviceType;
  std::string storeName;
  int lowPerformanceAnswer = -2;  // -2: not computed
  int iPhone5Answer = -2;         // -2: not computed
  int oldDeviceAnswer = -1;       // -1: not computed
  int interstitialCounter = 0;
  bool isPlayButtonInterstitialPending = true;
};
BridgeState& bridge();

/// Forgets the pending answer (part of a simulated restart). May run off the game thread.
void resetPendingAnswer();
/// Takes the pending answer out of its slot; false when the slot is empty. May run off the
/// game thread.
bool takePendingAnswer(int* value, int* action, std::string* text);

/// Click throttle times by key, milliseconds of the monotonic clock; game thread only.
std::map<std::string, int64_t, std::less<>>& clickTimes();
/// A clock that never runs backwards: the engine's virtual clock in headless runs, the
/// system's steady clock otherwise. Milliseconds.
int64_t monotonicMilliseconds();

/// Forgets the sound registry and the mute flags (they are read from the store again).
void resetSoundState();
/// Puts the master effect volume back to 1 for every sound but the music, unless effects are
/// muted (the host's sound-restore notification).
void restoreEffectVolume();
/// Seeds the 48-bit generator as a new process would.
void resetRandom();

/// Why a folder the host answered cannot be written to ("" when it can): it must be an absolute
/// path without NUL bytes and ".." parts, and not the root of the file system.
std::string hostFolderProblem(const std::string& folder);

/// Appends folder + "/" + name for each file (not folder, not hidden) of `folder` whose name
/// ends with `suffix`: the listing of the application's own storage.
void appendFolderFiles(const std::string& folder, const std::string& suffix,
                       std::vector<std::string>& list);

/// Reads a Bezier path file (a property list found through the asset search paths) into its
/// points and curves; false, logged, when it is missing or malformed.
bool loadBezierFile(const std::string& file, std::vector<ZRBezierPoint>* points,
                    std::vector<std::vector<int>>* curves);

/// The point records of each curve, in curve order (the indices must be valid).
std::vector<std::vector<ZRBezierPoint>> bezierCurveRecords(
    const std::vector<ZRBezierPoint>& points, const std::vector<std::vector<int>>& curves);
/// The action lists of readBezierActionPlist for parsed points and curves.
std::vector<std::vector<engine::RefPtr<engine::FiniteTimeAction>>> bezierActions(
    const std::vector<ZRBezierPoint>& points, const std::vector<std::vector<int>>& curves,
    float duration, bool closed);
/// The point lists of readBezierPonitsFromPlist for curves of point records.
std::vector<std::vector<engine::Vec2>> bezierPointLists(
    const std::vector<std::vector<ZRBezierPoint>>& curves, float spacing, int steps);

/// Drops the textures no node uses (the host's value-15 notification).
void purgeUnusedTextures();

/// printf into a string of any length.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
/// "1" or "0".
inline const char* boolText(bool b) {
  return b ? "1" : "0";
}
/// A nullable text as a string (null: empty).
inline std::string_view orEmpty(const char* text) {
  return text != nullptr ? std::string_view(text) : std::string_view();
}
/// The number padded with zeros to `digits` digits (printf "%0*d"; digits outside 0-100 are
/// clamped to that range).
std::string padNumber(int number, int digits);
/// atoi without its undefined cases: leading blanks and a sign, then digits; saturates at the
/// range of int; 0 when no digit follows.
int readInt(std::string_view text);
/// strtod on a bounded text; 0 when nothing reads as a number.
double readDouble(std::string_view text);
/// A double truncated towards zero into an int; 0 for NaN, saturated outside int's range.
int truncateToInt(double value);

}  // namespace zr_utils_detail
