// The lifecycle's native methods: Java values to C++ ones (a malformed argument is refused with
// a log line, never trusted), then PhoneGame.
#include "host/jni/jni_lifecycle_entry_points.h"

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "host/jni/jni_bridge_host.h"
#include "host/jni/jni_log_forwarding.h"
#include "host/jni/phone_game.h"

namespace {

// Carries the Java host's calls into the shared PhoneGame: most methods turn their arguments into
// C++ values, make one call and hand the answer back as a jboolean or a Java array. No state is
// kept here; PhoneGame checks order and thread, and a refused call comes back as false or null.
// The order that gets through is create, surfaceCreated, then frames, touches, keys, pause and
// resume, and finally destroy. A host without a window calls makeCurrent before surfaceCreated and
// can then fetch frames with readFrame. setLogListener bypasses PhoneGame.
jboolean toJava(bool value) {
  return value ? JNI_TRUE : JNI_FALSE;
}

/// One finger, as the view reports a finger going down or up.
jboolean oneTouch(PhoneGame::TouchPhase phase, jint id, jfloat x, jfloat y) {
  // PhoneGame::touches takes arrays, so the id is widened into an array of one, and the addresses
  // of the by-value x and y serve as arrays of one that last only for this call.
  const intptr_t ids[] = {id};
  return toJava(PhoneGame::shared().touches(phase, 1, ids, &x, &y));
}

/// Every finger of a move or a cancel: three arrays of the same length.
jboolean someTouches(JNIEnv* env, const char* call, PhoneGame::TouchPhase phase, jintArray ids,
                     jfloatArray xs, jfloatArray ys) {
  // The null tests come first because GetArrayLength needs a real array. A mismatch drops the
  // whole event: with 3 ids, 3 xs and 2 ys, the copy below would ask for a y past the end.
  if (ids == nullptr || xs == nullptr || ys == nullptr ||
      env->GetArrayLength(ids) != env->GetArrayLength(xs) ||
      env->GetArrayLength(ids) != env->GetArrayLength(ys)) {
    engine::logWarningOnce(std::string("phone:") + call + ":arrays",
                           "whelpwise_jni: %s: the ids and positions are missing or differ in "
                           "length; ignored",
                           call);
    return JNI_FALSE;
  }
  // A Java array never changes its length, so the count checked above still holds for the three
  // copies.
  const jsize count = env->GetArrayLength(ids);
  std::vector<jint> javaIds(static_cast<size_t>(count));
  std::vector<float> x(static_cast<size_t>(count));
  std::vector<float> y(static_cast<size_t>(count));
  env->GetIntArrayRegion(ids, 0, count, javaIds.data());
  env->GetFloatArrayRegion(xs, 0, count, x.data());
  env->GetFloatArrayRegion(ys, 0, count, y.data());
  // jint has 32 bits but intptr_t has 64 on a 64-bit device, so the ids are converted one by one;
  // casting the pointer would read two ids as one.
  std::vector<intptr_t> platformIds(javaIds.begin(), javaIds.end());
  return toJava(PhoneGame::shared().touches(phase, static_cast<int>(count), platformIds.data(),
                                            x.data(), y.data()));
}

}  // namespace

extern "C" {

JNIEXPORT jintArray JNICALL Java_org_whelpwise_game_GameLifecycle_create(JNIEnv* env, jclass cls,
                                                                         jstring dataFolder,
                                                                         jobjectArray assetFolders,
                                                                         jstring locale) {
  PhoneGame::Settings settings;
  // A null string arrives as "", which has a meaning in PhoneGame::create: an empty dataFolder
  // keeps the current writable path, an empty locale sets no language override.
  settings.dataFolder = javaStringToUtf8(env, dataFolder);
  settings.locale = javaStringToUtf8(env, locale);
  const jsize folders = assetFolders != nullptr ? env->GetArrayLength(assetFolders) : 0;
  for (jsize i = 0; i < folders; ++i) {
    auto folder = static_cast<jstring>(env->GetObjectArrayElement(assetFolders, i));
    std::string path = javaStringToUtf8(env, folder);
    // Each element fetched is a new local reference that would otherwise last until this method
    // returns, so a long list would pile them up. The path is already a copy.
    if (folder != nullptr) env->DeleteLocalRef(folder);
    // Null elements are empty by now too, so {"a", null, "b"} gives the folders a and b, in that
    // order.
    if (!path.empty()) settings.assetFolders.push_back(std::move(path));
  }
  std::optional<engine::GLContextAttrs> attrs = PhoneGame::shared().create(settings);
  // Null stands for a refused call and also for a game that could not be made because there was no
  // application.
  if (!attrs) return nullptr;
  const jint bits[] = {attrs->redBits,   attrs->greenBits, attrs->blueBits,
                       attrs->alphaBits, attrs->depthBits, attrs->stencilBits};
  jintArray out = env->NewIntArray(static_cast<jsize>(std::size(bits)));
  if (out == nullptr) return nullptr;  // out of memory: the VM's exception tells the host
  env->SetIntArrayRegion(out, 0, static_cast<jsize>(std::size(bits)), bits);
  return out;
}

JNIEXPORT jboolean JNICALL Java_org_whelpwise_game_GameLifecycle_surfaceCreated(JNIEnv* env,
                                                                                jclass cls,
                                                                                jint width,
                                                                                jint height) {
  return toJava(PhoneGame::shared().surfaceCreated(width, height));
}

JNIEXPORT jboolean JNICALL Java_org_whelpwise_game_GameLifecycle_surfaceChanged(JNIEnv* env,
                                                                                jclass cls,
                                                                                jint width,
                                                                                jint height) {
  return toJava(PhoneGame::shared().surfaceChanged(width, height));
}

JNIEXPORT jboolean JNICALL Java_org_whelpwise_game_GameLifecycle_drawFrame(JNIEnv* env,
                                                                           jclass cls) {
  // False means a refused call or a game that has ended; in the second case the game still exists
  // until destroy is called.
  return toJava(PhoneGame::shared().drawFrame());
}

JNIEXPORT jboolean JNICALL Java_org_whelpwise_game_GameLifecycle_touchBegan(JNIEnv* env, jclass cls,
                                                                            jint id, jfloat x,
                                                                            jfloat y) {
  return oneTouch(PhoneGame::TouchPhase::Began, id, x, y);
}

JNIEXPORT jboolean JNICALL Java_org_whelpwise_game_GameLifecycle_touchesMoved(
    JNIEnv* env, jclass cls, jintArray ids, jfloatArray xs, jfloatArray ys) {
  return someTouches(env, "touchesMoved", PhoneGame::TouchPhase::Moved, ids, xs, ys);
}

JNIEXPORT jboolean JNICALL Java_org_whelpwise_game_GameLifecycle_touchEnded(JNIEnv* env, jclass cls,
                                                                            jint id, jfloat x,
                                                                            jfloat y) {
  return oneTouch(PhoneGame::TouchPhase::Ended, id, x, y);
}

JNIEXPORT jboolean JNICALL Java_org_whelpwise_game_GameLifecycle_touchesCancelled(
    JNIEnv* env, jclass cls, jintArray ids, jfloatArray xs, jfloatArray ys) {
  return someTouches(env, "touchesCancelled", PhoneGame::TouchPhase::Cancelled, ids, xs, ys);
}

JNIEXPORT jboolean JNICALL Java_org_whelpwise_game_GameLifecycle_keyDown(JNIEnv* env, jclass cls,
                                                                         jint keyCode) {
  return toJava(PhoneGame::shared().key(keyCode, true));
}

JNIEXPORT jboolean JNICALL Java_org_whelpwise_game_GameLifecycle_keyUp(JNIEnv* env, jclass cls,
                                                                       jint keyCode) {
  return toJava(PhoneGame::shared().key(keyCode, false));
}

JNIEXPORT jboolean JNICALL Java_org_whelpwise_game_GameLifecycle_pause(JNIEnv* env, jclass cls) {
  return toJava(PhoneGame::shared().pause());
}

JNIEXPORT jboolean JNICALL Java_org_whelpwise_game_GameLifecycle_resume(JNIEnv* env, jclass cls) {
  return toJava(PhoneGame::shared().resume());
}

JNIEXPORT jboolean JNICALL Java_org_whelpwise_game_GameLifecycle_destroy(JNIEnv* env, jclass cls) {
  return toJava(PhoneGame::shared().destroy());
}

JNIEXPORT jboolean JNICALL Java_org_whelpwise_game_GameLifecycle_setLogListener(JNIEnv* env,
                                                                                jclass cls,
                                                                                jobject listener) {
  // Works with or without a game. The listener is a local reference that ends with this call, so
  // forwardLogTo takes a global one of its own.
  return toJava(forwardLogTo(env, listener));
}

JNIEXPORT jboolean JNICALL Java_org_whelpwise_game_OffscreenSurface_makeCurrent(JNIEnv* env,
                                                                                jclass cls) {
  return toJava(PhoneGame::shared().makeOffscreenContextCurrent());
}

JNIEXPORT jbyteArray JNICALL Java_org_whelpwise_game_OffscreenSurface_readFrame(JNIEnv* env,
                                                                                jclass cls) {
  engine::RefPtr<engine::Image> frame = PhoneGame::shared().readOffscreenFrame();
  if (!frame) return nullptr;
  const auto length = static_cast<jsize>(frame->getDataLen());
  jbyteArray out = env->NewByteArray(length);
  if (out == nullptr) return nullptr;  // out of memory: the VM's exception tells the host
  // The bytes are copied as they are, but Java's byte is signed: a stored 255 reads as -1 there
  // and needs & 0xFF.
  env->SetByteArrayRegion(out, 0, length, reinterpret_cast<const jbyte*>(frame->getData()));
  return out;
}
}
