// The log sink that calls the host's listener.
#include "host/jni/jni_log_forwarding.h"

#include <cstdio>
#include <memory>

#include "engine/base/log.h"
#include "host/jni/jni_bridge_host.h"

namespace {

/// Detaches at the thread's end a thread attached here.
struct DaemonAttachment {
  JavaVM* vm = nullptr;
  ~DaemonAttachment() {
    if (vm != nullptr) vm->DetachCurrentThread();
  }
};
thread_local DaemonAttachment t_logAttachment;

/// The calling thread's environment, attaching it as a daemon (it must not keep the VM from
/// exiting). Never logs: it runs inside the log's sink. Null without a VM.
JNIEnv* envForLogging() {
  JavaVM* vm = JniBridgeHost::getJavaVM();
  if (vm == nullptr) return nullptr;
  JNIEnv* env = nullptr;
  jint state = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (state == JNI_OK) return env;
  if (state != JNI_EDETACHED) return nullptr;
  JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("whelpwise-log"), nullptr};
  if (vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), &args) != JNI_OK)
    return nullptr;
  t_logAttachment.vm = vm;
  return env;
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
