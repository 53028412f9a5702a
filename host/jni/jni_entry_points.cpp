// The exported entry points of the game library for the host application.
#include "host/jni/jni_entry_points.h"

#include <memory>
#include <string>

#include "engine/base/log.h"
#include "framework/utils/bridge_host.h"
#include "framework/utils/zr_utils.h"
#include "host/jni/jni_bridge_host.h"

namespace {

/// Whether an answer names something the game asked for or understands: an answer to a
/// callback-shaped request (the message boxes, the camera, voice recording) or one of the
/// host's notifications (value 15 with any action, actions 56 and 76).
bool isKnownAnswer(int value, int action) {
  if (value == ZRActionPurgeTextures) return true;
  switch (action) {
    case ZRActionMessageYesNo:
    case ZRActionMessage:
    case ZRActionMessage3Button:
    case ZRActionCamera:
    case ZRActionStartRecord:
    case ZRActionPlayLastRecord:
    case ZRActionCustomEvent:
    case ZRActionRestoreSound:
      return true;
    default:
      return false;
  }
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved) {
  JniBridgeHost::setJavaVM(vm);
  // The library is loaded before the game's first frame, so nothing else uses the bridge yet.
  ZRUtils::setBridgeHost(std::make_shared<JniBridgeHost>());
  return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL Java_zr_utils_ZRUtils_cppcallback(JNIEnv* env, jclass cls, jint value,
                                                         jstring text, jint action) {
  if (!isKnownAnswer(value, action)) {
    engine::logWarningOnce("jni-unknown-answer-" + std::to_string(action),
                           "jni bridge: an answer for action %d (value %d): the game sends no "
                           "request with that action; dropped",
                           action, value);
    return;
  }
  ZRUtils::cppcallback(value, javaStringToUtf8(env, text), action);
}

JNIEXPORT jstring JNICALL Java_zr_utils_ZRUtils_javaActionRetString(JNIEnv* env, jclass cls,
                                                                    jint code) {
  return newJavaString(env, ZRUtils::javaActionRetString(code));
}
}
