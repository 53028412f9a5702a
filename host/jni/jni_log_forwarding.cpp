// The log sink that calls the host's listener.
#include "host/jni/jni_log_forwarding.h"

#include <cstdio>
#include <memory>

#include "engine/base/log.h"
#include "host/jni/jni_bridge_host.h"

namespace {

/// The calling thread's environment; a thread the VM does not know becomes a daemon (it must
/// not keep the VM from exiting). Never logs: it runs inside the log's sink.
JNIEnv* envForLogging() {
  return JniBridgeHost::environment(JniBridgeHost::Attachment::Daemon);
}

}  // namespace

bool forwardLogTo(JNIEnv* env, jobject listener) {
  if (listener == nullptr) {
    engine::setLogSink(nullptr);
    return true;
  }
  jclass cls = env->GetObjectClass(listener);
  jmethodID onLog = env->GetMethodID(cls, "onLog", "(ILjava/lang/String;Ljava/lang/String;)V");
  env->DeleteLocalRef(cls);
  if (onLog == nullptr) {
    env->ExceptionClear();
    engine::logWarning(
        "jni bridge: setLogListener: the listener has no onLog(int, String, "
        "String); the log goes on as before");
    return false;
  }
  // The global reference keeps the listener, and so its method, alive while the sink holds it.
  std::shared_ptr<_jobject> held(env->NewGlobalRef(listener), [](jobject ref) {
    if (JNIEnv* e = envForLogging()) e->DeleteGlobalRef(ref);
  });
  engine::setLogSink(
      [held, onLog](engine::LogLevel level, std::string_view tag, std::string_view message) {
        JNIEnv* e = envForLogging();
        if (e == nullptr || e->PushLocalFrame(4) != JNI_OK) {
          if (e != nullptr) e->ExceptionClear();
          std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(tag.size()), tag.data(),
                       static_cast<int>(message.size()), message.data());
          return;
        }
        jstring tagText = newJavaString(e, tag);
        jstring messageText = newJavaString(e, message);
        if (tagText != nullptr && messageText != nullptr)
          e->CallVoidMethod(held.get(), onLog, static_cast<jint>(level), tagText, messageText);
        // A listener that throws loses its line; the game goes on.
        if (e->ExceptionCheck()) e->ExceptionClear();
        e->PopLocalFrame(nullptr);
      });
  return true;
}
