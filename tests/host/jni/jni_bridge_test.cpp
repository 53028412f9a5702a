// The JNI bridge against a real JVM started in this process: every request shape reaches the
// Java host with its exact action, tag and text; queries return Java's answers; answers and
// notifications sent from the host's own threads reach the game on the game thread.
#include <gtest/gtest.h>
#include <jni.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/events/event_dispatcher.h"
#include "engine/scheduler/scheduler.h"
#include "framework/utils/zr_utils.h"
#include "host/jni/jni_bridge_host.h"
#include "host/jni/jni_entry_points.h"
#include "tests/harness/headless_test.h"

// HotSpot catches its own SIGSEGVs (implicit null checks, safepoint polls): the sanitizers
// must let the VM handle its signals. The VM also keeps memory it never frees; leaks
// allocated inside it are its own, leaks of the bridge are still reported.
extern "C" const char* __asan_default_options() {
  return "handle_segv=0:allow_user_segv_handler=1";
}
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libjvm.so\n";
}
extern "C" const char* __tsan_default_options() {
  return "handle_segv=0:allow_user_segv_handler=1:report_signal_unsafe=0";
}
// HotSpot is not built for ThreadSanitizer: its own locks and atomics are invisible to it, so
// every access it makes looks racy. Reports inside the VM are its own business; the bridge's
// shared state is guarded by locks ThreadSanitizer sees, and reports in it still fail the test.
extern "C" const char* __tsan_default_suppressions() {
  return "race:libjvm.so\n"
         "called_from_lib:libjvm.so\n"
         "deadlock:libjvm.so\n"
         "mutex:libjvm.so\n";
}

namespace {

JavaVM* g_vm = nullptr;
// The desktop test host (org.whelpwise.desktop.DesktopTestHost), installed as the bridge's.
jobject g_testHost = nullptr;
constexpr const char* kTestHostClass = "org/whelpwise/desktop/DesktopTestHost";

/// Starts the VM once for the test program, registers the game's entry points on the Java
/// host class, runs the library's JNI_OnLoad, as System.loadLibrary would, and installs the
/// desktop test host.
class JvmEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string classPath = std::string("-Djava.class.path=") + WHELPWISE_JNI_TEST_CLASSPATH;
    JavaVMOption options[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},  // the VM checks every JNI call we make
        {const_cast<char*>("-Xrs"), nullptr},         // leave SIGINT/SIGTERM to the process
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(std::size(options));
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    ASSERT_EQ(JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&env), &args), JNI_OK);
    jclass cls = env->FindClass("zr/utils/ZRUtils");
    ASSERT_NE(cls, nullptr) << "the host class is not in " << WHELPWISE_JNI_TEST_CLASSPATH;
    JNINativeMethod natives[] = {
        {const_cast<char*>("cppcallback"), const_cast<char*>("(ILjava/lang/String;I)V"),
         reinterpret_cast<void*>(&Java_zr_utils_ZRUtils_cppcallback)},
        {const_cast<char*>("javaActionRetString"), const_cast<char*>("(I)Ljava/lang/String;"),
         reinterpret_cast<void*>(&Java_zr_utils_ZRUtils_javaActionRetString)},
    };
    ASSERT_EQ(env->RegisterNatives(cls, natives, 2), JNI_OK);
    env->DeleteLocalRef(cls);
    ASSERT_EQ(JNI_OnLoad(g_vm, nullptr), JNI_VERSION_1_6);
    jclass hostClass = env->FindClass(kTestHostClass);
    ASSERT_NE(hostClass, nullptr);
    jmethodID install =
        env->GetStaticMethodID(hostClass, "install", "()Lorg/whelpwise/desktop/DesktopTestHost;");
    jobject host = env->CallStaticObjectMethod(hostClass, install);
    ASSERT_NE(host, nullptr);
    g_testHost = env->NewGlobalRef(host);
    env->DeleteLocalRef(host);
    env->DeleteLocalRef(hostClass);
  }
};

const ::testing::Environment* const g_jvm = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

/// Calls the desktop test host's controls.
class JavaHost {
 public:
  JNIEnv* env() const { return JniBridgeHost::currentEnv(); }
  /// Fails the test on a Java exception thrown by a control.
  static void check(JNIEnv* e) {
    if (!e->ExceptionCheck()) return;
    e->ExceptionDescribe();
    ADD_FAILURE() << "the Java test host threw";
  }
  /// A method of the test host, looked up in the caller's local frame.
  static jmethodID method(JNIEnv* e, const char* name, const char* signature) {
    jclass cls = e->FindClass(kTestHostClass);
    return e->GetMethodID(cls, name, signature);
  }

  std::vector<std::string> takeRequests() {
    JNIEnv* e = env();
    e->PushLocalFrame(16);
    jmethodID m = method(e, "takeRequests", "()[Ljava/lang/String;");
    auto array = static_cast<jobjectArray>(e->CallObjectMethod(g_testHost, m));
    check(e);
    std::vector<std::string> out;
    jsize n = e->GetArrayLength(array);
    for (jsize i = 0; i < n; ++i) {
      auto s = static_cast<jstring>(e->GetObjectArrayElement(array, i));
      out.push_back(javaStringToUtf8(e, s));
      e->DeleteLocalRef(s);
    }
    e->PopLocalFrame(nullptr);
    return out;
  }
  void setAnswer(int action, const char* answer) {
    JNIEnv* e = env();
    e->PushLocalFrame(8);
    jmethodID m = method(e, "setAnswer", "(ILjava/lang/String;)V");
    e->CallVoidMethod(g_testHost, m, action, answer ? newJavaString(e, answer) : nullptr);
    check(e);
    e->PopLocalFrame(nullptr);
  }
  void setCallbackAnswers(int action, const std::vector<std::string>& script) {
    JNIEnv* e = env();
    e->PushLocalFrame(16 + static_cast<jint>(script.size()));
    jclass stringClass = e->FindClass("java/lang/String");
    jobjectArray array = e->NewObjectArray(static_cast<jsize>(script.size()), stringClass, nullptr);
    for (size_t i = 0; i < script.size(); ++i)
      e->SetObjectArrayElement(array, static_cast<jsize>(i), newJavaString(e, script[i]));
    jmethodID m = method(e, "setCallbackAnswers", "(I[Ljava/lang/String;)V");
    e->CallVoidMethod(g_testHost, m, action, array);
    check(e);
    e->PopLocalFrame(nullptr);
  }
  void notifyFromHostThread(int value, const std::string& text, int action) {
    JNIEnv* e = env();
    e->PushLocalFrame(8);
    jmethodID m = method(e, "notifyFromHostThread", "(ILjava/lang/String;I)V");
    e->CallVoidMethod(g_testHost, m, value, newJavaString(e, text), action);
    check(e);
    e->PopLocalFrame(nullptr);
  }
  std::string askGameFromHostThread(int code) {
    JNIEnv* e = env();
    e->PushLocalFrame(8);
    jmethodID m = method(e, "askGameFromHostThread", "(I)Ljava/lang/String;");
    auto s = static_cast<jstring>(e->CallObjectMethod(g_testHost, m, code));
    check(e);
    std::string out = s == nullptr ? "<null>" : javaStringToUtf8(e, s);
    e->PopLocalFrame(nullptr);
    return out;
  }
  void awaitHostThreads() {
    JNIEnv* e = env();
    e->PushLocalFrame(8);
    jmethodID m = method(e, "awaitHostThreads", "()V");
    e->CallVoidMethod(g_testHost, m);
    check(e);
    e->PopLocalFrame(nullptr);
  }
};

class JniBridge : public engine::testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ASSERT_NE(g_vm, nullptr);
    ZRUtils::resetState();
    ZRUtils::setBridgeHost(std::make_shared<JniBridgeHost>());
    java_.takeRequests();
  }
  void TearDown() override {
    java_.awaitHostThreads();
    step();
    ZRUtils::resetState();
    HeadlessTest::TearDown();
  }
  /// Waits (sleeping, the way a busy frame would) until the host's answer is in the slot.
  static bool waitForPendingAnswer() {
    for (int i = 0; i < 10000 && !ZRUtils::hasPendingAnswer(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return ZRUtils::hasPendingAnswer();
  }

  JavaHost java_;
};

TEST_F(JniBridge, EveryRequestShapeReachesJavaExactly) {
  java_.setAnswer(33, "Desktop-JVM");
  ZRUtils::callaction_void(12, "5,-2,-1,0,0,unit,0,0");
  ZRUtils::callaction_void_callback(27, 9, "T|m|b1", [](int, const std::string&) {});
  EXPECT_EQ(ZRUtils::callaction_retstr(33, ""), "Desktop-JVM");
  // UTF-8 crosses as UTF-16: accents, a character outside the BMP, and a stray byte.
  ZRUtils::callaction_void(1, "h\xc3\xa9llo \xf0\x9f\x90\xb6 \xff!");
  ZRUtils::showMessage("Success!", "Saved");
  EXPECT_EQ(
      java_.takeRequests(),
      (std::vector<std::string>{
          "void|12|0|5,-2,-1,0,0,unit,0,0", "callback|27|9|T|m|b1", "retstring|33|0|",
          "void|1|0|h\xc3\xa9llo \xf0\x9f\x90\xb6 \xef\xbf\xbd!", "callback|7|-1|Success!|Saved"}));
}

TEST_F(JniBridge, QueriesReturnJavasAnswer) {
  java_.setAnswer(64, "Y");
  EXPECT_TRUE(ZRUtils::isNetworkAvailable());
  java_.setAnswer(79, nullptr);  // Java answers null: the empty string
  EXPECT_TRUE(ZRUtils::isMoreGameEnabled());
  java_.setAnswer(79, "0");
  EXPECT_FALSE(ZRUtils::isMoreGameEnabled());
  java_.setAnswer(18, "2.0 \xc3\x9f\xf0\x9f\x98\x80");
  EXPECT_EQ(ZRUtils::getApplicationVersion(), "2.0 \xc3\x9f\xf0\x9f\x98\x80");
  java_.setAnswer(102, "{640,100}");
  EXPECT_EQ(ZRUtils::getAdsSize('5'), engine::Size(640, 100));
}

TEST_F(JniBridge, AnswerWhileTheGameThreadIsBusyArrivesAtTheNextTick) {
  std::thread::id gameThread = std::this_thread::get_id();
  std::vector<std::pair<int, std::string>> received;
  std::thread::id deliveredOn;
  bool calledInsideTheFrame = true;
  bool answerArrivedInsideTheFrame = false;
  java_.setCallbackAnswers(3, {"1"});
  engine::Scheduler::shared().scheduleOnce(
      [&](float) {
        ZRUtils::showMessageYesNo("Quit?", 42, [&](int value, const std::string& text) {
          deliveredOn = std::this_thread::get_id();
          received.emplace_back(value, text);
        });
        // Busy inside the frame while the host's thread answers.
        answerArrivedInsideTheFrame = waitForPendingAnswer();
        calledInsideTheFrame = !received.empty();
      },
      this, 0.0f, "busy");
  step();
  EXPECT_TRUE(answerArrivedInsideTheFrame);
  EXPECT_FALSE(calledInsideTheFrame);
  EXPECT_TRUE(received.empty());  // not in the frame it arrived in
  step();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], (std::pair<int, std::string>{42, "1"}));
  EXPECT_EQ(deliveredOn, gameThread);
  engine::Scheduler::shared().unscheduleAllForTarget(this);
}

TEST_F(JniBridge, TwoAnswersWithinOneFrameDeliverOnlyTheSecond) {
  java_.setCallbackAnswers(3, {"first", "second \xe2\x82\xac"});
  std::vector<std::string> received;
  ZRUtils::showMessageYesNo("m", 1,
                            [&](int, const std::string& text) { received.push_back(text); });
  java_.awaitHostThreads();  // both answers are in before the next tick
  step();
  step();
  EXPECT_EQ(received, (std::vector<std::string>{"second \xe2\x82\xac"}));
}

TEST_F(JniBridge, NotificationsFromTheHostThread) {
  std::vector<std::string> events;
  engine::EventDispatcher::shared().addCustomEventListener(
      "evt", [&](engine::EventCustom* e) { events.push_back(e->getPayload().asString()); });
  int purges = 0;
  std::thread::id purgedOn;
  ZRUtils::setUnusedTexturePurge([&] {
    ++purges;
    purgedOn = std::this_thread::get_id();
  });
  java_.notifyFromHostThread(0, "evt,a,b", 56);
  java_.notifyFromHostThread(15, "", 0);
  java_.awaitHostThreads();
  EXPECT_TRUE(events.empty());
  step();
  EXPECT_EQ(events, (std::vector<std::string>{"a,b"}));
  EXPECT_EQ(purges, 1);
  EXPECT_EQ(purgedOn, std::this_thread::get_id());
  ZRUtils::setUnusedTexturePurge(nullptr);
  EXPECT_EQ(java_.askGameFromHostThread(7), "");  // the game answers the empty string
}

TEST_F(JniBridge, FailingOrMissingHostIsSurvived) {
  ZRUtils::callaction_void(999, "x");
  EXPECT_TRUE(logContains("Java exception for action 999"));
  EXPECT_EQ(ZRUtils::callaction_retstr(999, "x"), "");
  EXPECT_EQ(java_.takeRequests().size(), 2u);

  JniBridgeHost host;
  JniBridgeHost::setJavaVM(nullptr);
  EXPECT_FALSE(host.callRetString(33, "").has_value());
  EXPECT_FALSE(host.callVoid(1, "x"));
  EXPECT_FALSE(host.callVoidCallback(3, 1, "x"));
  JniBridgeHost::setJavaVM(g_vm);
  EXPECT_TRUE(host.callVoid(1, "x"));
}

TEST_F(JniBridge, OtherThreadsAreAttachedAndDetached) {
  java_.setAnswer(33, "Desktop-JVM");
  for (int round = 0; round < 3; ++round) {
    std::optional<std::string> answer;
    std::thread worker([&answer] { answer = JniBridgeHost().callRetString(33, "from a worker"); });
    worker.join();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, "Desktop-JVM");
  }
  EXPECT_EQ(java_.takeRequests().size(), 3u);
}

TEST(JniTextConversion, Utf8AndUtf16RoundTrip) {
  struct Case {
    std::string utf8;
    std::string back;  // after a round trip
  } cases[] = {
      {"plain", "plain"},
      {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x90\xb6", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x90\xb6"},
      {"\xff", "\xef\xbf\xbd"},                                  // not UTF-8
      {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},                  // overlong
      {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // an encoded surrogate
      {"\xe2\x82", "\xef\xbf\xbd\xef\xbf\xbd"},                  // cut short
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(c.utf8)), c.back);
  EXPECT_EQ(utf8ToUtf16("\xf0\x9f\x90\xb6"), (std::u16string{0xD83D, 0xDC36}));
  EXPECT_EQ(utf16ToUtf8(std::u16string{0xD83D}), "\xef\xbf\xbd");  // unpaired
  EXPECT_EQ(utf16ToUtf8(std::u16string{0xDC36, u'x'}), "\xef\xbf\xbdx");
}

}  // namespace
