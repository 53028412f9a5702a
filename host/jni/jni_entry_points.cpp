// The exported entry points of the game library for the host application.
#include "host/jni/jni_entry_points.h"

#include <memory>

#include "framework/utils/zr_utils.h"
#include "host/jni/jni_bridge_host.h"

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved) {
  JniBridgeHost::setJavaVM(vm);
  // The library is loaded before the game's first frame, so nothing else uses the bridge yet.
  ZRUtils::setBridgeHost(std::make_shared<JniBridgeHost>());
  return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL Java_zr_utils_ZRUtils_cppcallback(JNIEnv* env, jclass cls, jint value,
                                                         jstring text, jint action) {
  ZRUtils::cppcallback(value, javaStringToUtf8(env, text), action);
}

JNIEXPORT jstring JNICALL Java_zr_utils_ZRUtils_javaActionRetString(JNIEnv* env, jclass cls,
                                                                    jint code) {
  return newJavaString(env, ZRUtils::javaActionRetString(code));
}
}
