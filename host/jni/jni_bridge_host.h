// JniBridgeHost: the host application reached through JNI. Requests call the three static
// methods of the host class "zr/utils/ZRUtils"; the host answers through the exported entry
// points (jni_entry_points.cpp). Texts cross as UTF-16, converted here from and to UTF-8.
#pragma once

#include <jni.h>

#include <optional>
#include <string>
#include <string_view>

#include "framework/utils/bridge_host.h"

class JniBridgeHost : public BridgeHost {
 public:
  /// The host class and its three methods with their descriptors.
  static constexpr const char* kHostClass = "zr/utils/ZRUtils";
  static constexpr const char* kVoidMethod = "cpp_actionvoid";
  static constexpr const char* kVoidSignature = "(ILjava/lang/String;)V";
  static constexpr const char* kCallbackMethod = "cpp_actionvoid_callback";
  static constexpr const char* kCallbackSignature = "(IILjava/lang/String;)V";
  static constexpr const char* kRetStringMethod = "cpp_action_retstring";
  static constexpr const char* kRetStringSignature = "(ILjava/lang/String;)Ljava/lang/String;";

  /// The virtual machine the requests go to: kept from JNI_OnLoad, or set by an embedder
  /// (a test) that created it itself. When the calling thread can see the host class, a
  /// global reference to it is kept for threads whose class loader cannot. May run off the
  /// game thread.
  static void setJavaVM(JavaVM* vm);
  static JavaVM* getJavaVM();
  /// The calling thread's environment, attaching the thread to the VM when it is not yet
  /// (it is detached again when the thread ends). Null (logged) without a VM. May run off the
  /// game thread.
  static JNIEnv* currentEnv();
  /// How a thread the VM does not know is attached to it.
  enum class Attachment {
    /// As a thread of the host's: the VM waits for it before it exits.
    HostThread,
    /// As a daemon: the VM exits without waiting for it.
    Daemon,
  };
  /// currentEnv() without a log line (for the log's own sink), attaching as asked. May run
  /// off the game thread.
  static JNIEnv* environment(Attachment attachment);

  bool callVoid(int action, const std::string& text) override;
  bool callVoidCallback(int action, int tag, const std::string& text) override;
  std::optional<std::string> callRetString(int action, const std::string& text) override;
};

/// A Java string of a UTF-8 text (invalid bytes become U+FFFD); null when the VM is out of
/// memory (the exception is cleared). May run off the game thread.
jstring newJavaString(JNIEnv* env, std::string_view utf8);
/// The UTF-8 text of a Java string (unpaired surrogates become U+FFFD); "" for null. May run
/// off the game thread.
std::string javaStringToUtf8(JNIEnv* env, jstring text);
/// UTF-8 to UTF-16 and back, the conversions above without a VM.
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);
