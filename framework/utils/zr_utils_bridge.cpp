// The bridge primitives: sending the three request shapes to the host, receiving the host's
// answers and notifications, and delivering answers to the registered callback on the game
// thread. Also the timer the answers are delivered on, and the reset of the process state.
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

#include "engine/base/log.h"
#include "engine/events/event.h"
#include "engine/events/event_dispatcher.h"
#include "engine/render/texture_cache.h"
#include "engine/scheduler/scheduler.h"
#include "framework/utils/bridge_host.h"
#include "framework/utils/zr_utils.h"
#include "framework/utils/zr_utils_internal.h"
#include "framework/utils/zr_utils_timer.h"

namespace zr_utils_detail {

BridgeState& bridge() {
  static BridgeState* state = new BridgeState;  // lives for the process
  return *state;
}

namespace {

/// One answer of the host waiting for delivery. `serial` tells the task that posted it
/// whether the slot still holds its own answer.
struct PendingAnswer {
  int value = 0;
  int action = 0;
  std::string text;
  uint64_t serial = 0;
};

// Guards the pending slot and the serial counter: the host's thread fills the slot, the game
// thread takes it out.
std::mutex& pendingMutex() {
  static std::mutex m;
  return m;
}
std::optional<PendingAnswer>& pendingSlot() {
  static std::optional<PendingAnswer>* slot = new std::optional<PendingAnswer>;
  return *slot;
}
uint64_t& serialCounter() {
  static uint64_t counter = 0;
  return counter;
}

std::function<void()>& texturePurge() {
  static std::function<void()>* purge = new std::function<void()>;
  return *purge;
}

/// Discards the pending answer only while it is the one with this serial. May run off the
/// game thread.
void discardPendingAnswer(uint64_t serial) {
  std::lock_guard<std::mutex> lock(pendingMutex());
  if (pendingSlot() && pendingSlot()->serial == serial) pendingSlot().reset();
}

void reportUnreachable(const char* shape, int action) {
  engine::logWarningOnce(std::string("bridge-unreachable-") + std::to_string(action),
                         "%s: host not reachable for action %d", shape, action);
}

}  // namespace

void resetPendingAnswer() {
  std::lock_guard<std::mutex> lock(pendingMutex());
  pendingSlot().reset();
}

bool takePendingAnswer(int* value, int* action, std::string* text) {
  std::lock_guard<std::mutex> lock(pendingMutex());
  if (!pendingSlot()) return false;
  *value = pendingSlot()->value;
  *action = pendingSlot()->action;
  *text = std::move(pendingSlot()->text);
  pendingSlot().reset();
  return true;
}

void purgeUnusedTextures() {
  if (texturePurge()) {
    texturePurge()();
    return;
  }
  engine::TextureCache::shared().removeUnusedTextures();
}

}  // namespace zr_utils_detail

using zr_utils_detail::bridge;

// ---- primitives ----

void ZRUtils::setBridgeHost(std::shared_ptr<BridgeHost> host) {
  bridge().host = std::move(host);
}

BridgeHost* ZRUtils::getBridgeHost() {
  return bridge().host.get();
}

void ZRUtils::callaction_void(int action, const std::string& text) {
  std::shared_ptr<BridgeHost> host = bridge().host;
  if (host == nullptr || !host->callVoid(action, text))
    zr_utils_detail::reportUnreachable("callaction_void", action);
}

void ZRUtils::callaction_void_callback(int action, int tag, const std::string& text,
                                       ZRActionCallback callback) {
  // The callable is registered even when nothing can be sent; the old one is destroyed here.
  ZRActionCallback old = std::exchange(bridge().callback, std::move(callback));
  old = nullptr;
  std::shared_ptr<BridgeHost> host = bridge().host;
  if (host == nullptr || !host->callVoidCallback(action, tag, text))
    zr_utils_detail::reportUnreachable("callaction_void_callback", action);
}

std::string ZRUtils::callaction_retstr(int action, const std::string& text) {
  std::shared_ptr<BridgeHost> host = bridge().host;
  std::optional<std::string> answer;
  if (host != nullptr) answer = host->callRetString(action, text);
  if (!answer) {
    zr_utils_detail::reportUnreachable("callaction_retstr", action);
    return {};
  }
  return std::move(*answer);
}

void ZRUtils::clearActionCallback() {
  bridge().callback = nullptr;
}

bool ZRUtils::hasActionCallback() {
  return static_cast<bool>(bridge().callback);
}

bool ZRUtils::hasPendingAnswer() {
  std::lock_guard<std::mutex> lock(zr_utils_detail::pendingMutex());
  return zr_utils_detail::pendingSlot().has_value();
}

void ZRUtils::setUnusedTexturePurge(std::function<void()> purge) {
  zr_utils_detail::texturePurge() = std::move(purge);
}

// ---- receiving ----

std::string ZRUtils::javaActionRetString(int code) {
  return {};
}

bool ZRUtils::handleActionCallback(int action) {
  if (action != ZRActionRestoreSound) return false;
  // Music comes back at its own volume (exempt from the master volume), effects at full
  // master volume; each only when it is not muted.
  if (!getIsBGMusicMute()) setBackgroundMusicVolume(getBackgroundMusicVolume());
  zr_utils_detail::restoreEffectVolume();
  return true;
}

void ZRUtils::cppcallback(int value, std::string_view text, int action) {
  engine::Scheduler& scheduler = engine::Scheduler::shared();
  if (value == ZRActionPurgeTextures) {
    scheduler.runOnGameThread([] { zr_utils_detail::purgeUnusedTextures(); });
    return;
  }
  if (action == ZRActionCustomEvent) {
    size_t comma = text.find(',');
    if (comma == std::string_view::npos || comma == 0) return;
    std::string name(text.substr(0, comma));
    std::string payload(text.substr(comma + 1));
    scheduler.runOnGameThread([name = std::move(name), payload = std::move(payload)] {
      engine::Value carried(payload);
      engine::EventCustom event(name);
      event.setPayload(carried);
      event.setUserData(&carried);
      engine::EventDispatcher::shared().dispatchEvent(&event);
    });
    return;
  }
  if (action == ZRActionRestoreSound) {
    // Handled by its own task: it neither takes the slot nor displaces a waiting answer.
    scheduler.runOnGameThread([action] { handleActionCallback(action); });
    return;
  }
  uint64_t serial = 0;
  {
    std::lock_guard<std::mutex> lock(zr_utils_detail::pendingMutex());
    serial = ++zr_utils_detail::serialCounter();
    // An undelivered earlier answer is replaced: only the latest is delivered.
    zr_utils_detail::pendingSlot() =
        zr_utils_detail::PendingAnswer{value, action, std::string(text), serial};
  }
  scheduler.runOnGameThread([serial] {
    if (hasActionCallback()) {
      ZRUtilsTimer::getInstance()->start();
    } else {
      zr_utils_detail::discardPendingAnswer(serial);
    }
  });
}

// ---- the delivery timer ----

namespace {
const char* const kDeliveryKey = "ZRUtilsTimer::onTimer";
const char* const kExecuteKeyPrefix = "_utilsTimer";
int g_executeCounter = 0;         // game thread only
ZRUtilsTimer* g_timer = nullptr;  // game thread only
}  // namespace

ZRUtilsTimer* ZRUtilsTimer::getInstance() {
  // Its one reference is never released: the timer lives for the process.
  if (g_timer == nullptr) g_timer = new ZRUtilsTimer;
  return g_timer;
}

ZRUtilsTimer* ZRUtilsTimer::peekInstance() {
  return g_timer;
}

void ZRUtilsTimer::start() {
  // Safe to capture this: the timer is the target; it lives for the process.
  engine::Scheduler::shared().schedule([this](float dt) { onTimer(dt); }, this, 0.0f, 0, 0.0f,
                                       false, kDeliveryKey);
}

void ZRUtilsTimer::onTimer(float dt) {
  int value = 0;
  int action = 0;
  std::string text;
  if (!zr_utils_detail::takePendingAnswer(&value, &action, &text)) return;
  // A copy: the callback may register another one (a new message box) while it runs.
  ZRActionCallback callback = bridge().callback;
  if (callback) callback(value, text);
}

void ZRUtilsTimer::execute(float delay, std::function<void()> function) {
  if (!function) {
    engine::logWarning("ZRUtilsTimer: execute: empty function ignored");
    return;
  }
  std::string key = kExecuteKeyPrefix + std::to_string(++g_executeCounter);
  engine::Scheduler::shared().schedule([function = std::move(function)](float) { function(); },
                                       this, 0.0f, 0, delay, false, key);
}

void ZRUtilsTimer::delayExecute(float delay, std::function<void()> function) {
  getInstance()->execute(delay, std::move(function));
}

int ZRUtilsTimer::executeCount() {
  return g_executeCounter;
}

void ZRUtilsTimer::resetCounter() {
  g_executeCounter = 0;
}

void ZRUtils::delayExecute(float delay, std::function<void()> function) {
  ZRUtilsTimer::delayExecute(delay, std::move(function));
}

// ---- process state ----

void ZRUtils::resetState() {
  std::shared_ptr<BridgeHost> host = std::move(bridge().host);
  bridge() = zr_utils_detail::BridgeState{};
  bridge().host = std::move(host);  // the host is the embedder's, not the process state's
  zr_utils_detail::resetPendingAnswer();
  if (ZRUtilsTimer* timer = ZRUtilsTimer::peekInstance())
    engine::Scheduler::shared().unschedule(kDeliveryKey, timer);
  ZRUtilsTimer::resetCounter();
  zr_utils_detail::clickTimes().clear();
  zr_utils_detail::resetSoundState();
  zr_utils_detail::resetRandom();
  s_isCaptureScreen = false;
  s_isCaptureScreenFrameSize = false;
}
