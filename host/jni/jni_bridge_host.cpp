// The JNI host: looking up the host class and its static methods, attaching threads, the
// text conversions, and turning Java exceptions into failed requests (logged, never thrown on).
#include "host/jni/jni_bridge_host.h"

#include <atomic>
#include <mutex>

#include "engine/base/log.h"

namespace {

// Carries requests from native code to static methods of a Java class. `setJavaVM` has to come
// first; until then requests fail without a call. Each request gets an environment for its thread,
// attaching the thread if needed, then a RequestScope finds the class and method and converts the
// text, and after the call a Java exception is logged and cleared. Text crosses as UTF-16 because
// JNI's own UTF functions use a modified UTF-8.
std::atomic<JavaVM*> g_vm{nullptr};

// Guards g_hostClass, a global reference to the host class for threads whose class loader
// cannot find it (on a phone, threads the game attached itself see only system classes).
std::mutex g_classMutex;
// Set at most once; a later `setJavaVM` keeps the first reference.
jclass g_hostClass = nullptr;

/// Detaches the thread at its end if this code attached it.
struct ThreadAttachment {
  // Set only after `environment` has attached the thread itself. It stays null on threads that
  // were already attached, which must not be detached here.
  JavaVM* vm = nullptr;
  ~ThreadAttachment() {
    if (vm != nullptr) vm->DetachCurrentThread();
  }
};
thread_local ThreadAttachment t_attachment;

/// Clears a pending Java exception; true (and logged) when there was one.
bool clearException(JNIEnv* env, const char* what, int action) {
  // JNI permits only a few calls while an exception is pending, so it is cleared before anything
  // else is done with the environment.
  if (!env->ExceptionCheck()) return false;
  env->ExceptionClear();
  engine::logWarning("jni bridge: %s: Java exception for action %d", what, action);
  return true;
}

/// A local reference to the host class, or null (the lookup's exception cleared).
jclass findHostClass(JNIEnv* env) {
  jclass local = env->FindClass(JniBridgeHost::kHostClass);
  if (local != nullptr) return local;
  // A failed FindClass leaves an exception pending, which must go before the NewLocalRef below.
  env->ExceptionClear();
  std::lock_guard<std::mutex> lock(g_classMutex);
  // A fresh local reference, so the caller deletes its result the same way whichever lookup
  // succeeded.
  return g_hostClass != nullptr ? static_cast<jclass>(env->NewLocalRef(g_hostClass)) : nullptr;
}

/// The local references of one request, deleted when it ends.
class RequestScope {
 public:
  RequestScope(JNIEnv* env, const char* method, const char* signature) : env_(env) {
    // Each early exit leaves `method_` null, which makes `prepare` return false.
    if (env_ == nullptr) return;
    cls_ = findHostClass(env_);
    if (cls_ == nullptr) return;
    method_ = env_->GetStaticMethodID(cls_, method, signature);
    if (method_ == nullptr) env_->ExceptionClear();
  }
  ~RequestScope() {
    // Deleted by hand because a natively attached thread does not return to Java after each
    // request, so its local references would pile up until it detaches.
    if (text_ != nullptr) env_->DeleteLocalRef(text_);
    if (cls_ != nullptr) env_->DeleteLocalRef(cls_);
  }
  RequestScope(const RequestScope&) = delete;
  RequestScope& operator=(const RequestScope&) = delete;

  /// The method was found and the text converted.
  bool prepare(std::string_view text) {
    if (method_ == nullptr) return false;
    text_ = newJavaString(env_, text);
    return text_ != nullptr;
  }
  JNIEnv* env() const { return env_; }
  jclass cls() const { return cls_; }
  jmethodID method() const { return method_; }
  jstring text() const { return text_; }

 private:
  JNIEnv* env_ = nullptr;
  jclass cls_ = nullptr;
  jmethodID method_ = nullptr;
  jstring text_ = nullptr;
};

constexpr char32_t kReplacement = 0xFFFD;

// The first byte's high bits give the length and each following byte carries six bits: 0x20AC
// becomes E2 82 AC. Callers pass no surrogates and nothing above 0x10FFFF.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

// ---- text conversions ----

std::u16string utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // Enough for any input: a sequence of one to three bytes gives one unit, four bytes give two,
  // and a replaced byte gives one.
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(utf8[k]); };
    unsigned char lead = byte(i);
    // The length comes from the lead byte's high bits; 0 marks a byte that cannot start a
    // sequence, such as a stray continuation byte.
    size_t length = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xE  ? 3
                    : (lead >> 3) == 0x1E ? 4
                                          : 0;
    char32_t c = kReplacement;
    size_t used = 1;  // a bad sequence is replaced one byte at a time
    if (length == 1) {
      c = lead;
    } else if (length > 1 && i + length <= utf8.size()) {
      // Keeps the lead byte's payload bits: for length 3 the mask is 0x7F >> 3 = 0x0F.
      char32_t value = lead & (0x7F >> length);
      bool ok = true;
      for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
          ok = false;
          break;
        }
        value = (value << 6) | (byte(i + k) & 0x3F);
      }
      // The smallest value each length may encode, which rejects overlong forms: C0 80 decodes to
      // 0, below 0x80, so both bytes are replaced. Surrogates and values above 0x10FFFF are
      // refused too.
      static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
      if (ok && value >= kSmallest[length] && value <= 0x10FFFF &&
          !(value >= 0xD800 && value <= 0xDFFF)) {
        c = value;
        used = length;
      }
    }
    i += used;
    if (c >= 0x10000) {
      // Splits the value into a surrogate pair: 0x1F600 less 0x10000 is 0xF600, giving D83D and
      // DE00.
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    // A high surrogate counts only with a low one right after it, and the pair is consumed
    // together. A lone one, also at the end of the text, becomes the replacement character.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    appendUtf8(out, c);
  }
  return out;
}

jstring newJavaString(JNIEnv* env, std::string_view utf8) {
  std::u16string utf16 = utf8ToUtf16(utf8);
  // The length is passed explicitly, so zero characters inside the text survive.
  jstring s = env->NewString(reinterpret_cast<const jchar*>(utf16.data()),
                             static_cast<jsize>(utf16.size()));
  if (s == nullptr) env->ExceptionClear();
  return s;
}

std::string javaStringToUtf8(JNIEnv* env, jstring text) {
  if (env == nullptr || text == nullptr) return {};
  jsize length = env->GetStringLength(text);
  const jchar* chars = env->GetStringChars(text, nullptr);
  if (chars == nullptr) {
    env->ExceptionClear();
    return {};
  }
  // Copied out before the characters are released; they need not end in a zero, hence the explicit
  // length.
  std::string out = utf16ToUtf8(
      std::u16string_view(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(length)));
  env->ReleaseStringChars(text, chars);
  return out;
}

// ---- the VM and threads ----

void JniBridgeHost::setJavaVM(JavaVM* vm) {
  // Stored before the early returns, so requests can still look the class up themselves when it is
  // not found here.
  g_vm.store(vm);
  JNIEnv* env = nullptr;
  if (vm == nullptr || vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK)
    return;
  jclass local = env->FindClass(kHostClass);
  if (local == nullptr) {
    env->ExceptionClear();
    return;
  }
  std::lock_guard<std::mutex> lock(g_classMutex);
  // A local reference is valid only on this thread and until the native call returns, so other
  // threads need a global one.
  if (g_hostClass == nullptr) g_hostClass = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
}

JavaVM* JniBridgeHost::getJavaVM() {
  return g_vm.load();
}

JNIEnv* JniBridgeHost::environment(Attachment attachment) {
  JavaVM* vm = g_vm.load();
  if (vm == nullptr) return nullptr;
  JNIEnv* env = nullptr;
  jint state = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  // An already attached thread is used as it is, and `t_attachment` stays untouched.
  if (state == JNI_OK) return env;
  if (state != JNI_EDETACHED) return nullptr;
  JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("whelpwise-native"), nullptr};
  // A daemon thread does not hold up the VM's shutdown; one attached the ordinary way does.
  jint attached = attachment == Attachment::Daemon
                      ? vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), &args)
                      : vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args);
  if (attached != JNI_OK) return nullptr;
  // From here on the thread's end detaches it.
  t_attachment.vm = vm;
  return env;
}

JNIEnv* JniBridgeHost::currentEnv() {
  JNIEnv* env = environment(Attachment::HostThread);
  // Logged only when a VM is known; without one the null result passes silently.
  if (env == nullptr && g_vm.load() != nullptr)
    engine::logWarning("jni bridge: %s", "the thread could not be attached to the VM");
  return env;
}

// ---- the three request shapes ----

bool JniBridgeHost::callVoid(int action, const std::string& text) {
  RequestScope request(currentEnv(), kVoidMethod, kVoidSignature);
  if (!request.prepare(text)) return false;
  request.env()->CallStaticVoidMethod(request.cls(), request.method(), jint{action},
                                      request.text());
  clearException(request.env(), kVoidMethod, action);
  // True means the call was made, even if Java threw; false means it could not be prepared.
  return true;
}

bool JniBridgeHost::callVoidCallback(int action, int tag, const std::string& text) {
  RequestScope request(currentEnv(), kCallbackMethod, kCallbackSignature);
  if (!request.prepare(text)) return false;
  request.env()->CallStaticVoidMethod(request.cls(), request.method(), jint{action}, jint{tag},
                                      request.text());
  clearException(request.env(), kCallbackMethod, action);
  return true;
}

std::optional<std::string> JniBridgeHost::callRetString(int action, const std::string& text) {
  RequestScope request(currentEnv(), kRetStringMethod, kRetStringSignature);
  if (!request.prepare(text)) return std::nullopt;
  jobject answer = request.env()->CallStaticObjectMethod(request.cls(), request.method(),
                                                         jint{action}, request.text());
  // An exception gives an empty string, as a null answer does below; nullopt is kept for a call
  // that was not made.
  if (clearException(request.env(), kRetStringMethod, action)) return std::string();
  std::string out = javaStringToUtf8(request.env(), static_cast<jstring>(answer));
  // The scope does not own the answer, so it is deleted here.
  if (answer != nullptr) request.env()->DeleteLocalRef(answer);
  return out;
}
