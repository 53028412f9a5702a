// The host class as the native bridge test sees it: it records every request, answers
// queries from a table, and answers callback-shaped requests from threads of its own, the way
// a phone's host answers from its UI thread.
package zr.utils;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

public final class ZRUtils {
  /** An action whose requests throw, to test how the bridge survives a failing host. */
  public static final int THROWING_ACTION = 999;

  // the entry points of the game library
  public static native void cppcallback(int value, String text, int action);

  public static native String javaActionRetString(int code);

  private static final List<String> requests = new ArrayList<>();
  private static final Map<Integer, String> answers = new HashMap<>();
  private static final Map<Integer, String[]> callbackAnswers = new HashMap<>();
  private static final List<Thread> hostThreads = new ArrayList<>();

  private ZRUtils() {}

  // ---- the three methods the game calls ----

  public static void cpp_actionvoid(int action, String text) {
    record("void", action, 0, text);
    if (action == THROWING_ACTION) throw new IllegalStateException("test host refuses");
  }

  public static void cpp_actionvoid_callback(int action, int tag, String text) {
    record("callback", action, tag, text);
    final String[] script;
    synchronized (ZRUtils.class) {
      script = callbackAnswers.getOrDefault(action, new String[] {"1"});
    }
    // Answered later, from a thread of the host's own.
    startHostThread(() -> {
      for (String answer : script) cppcallback(tag, answer, action);
    });
  }

  public static String cpp_action_retstring(int action, String text) {
    record("retstring", action, 0, text);
    if (action == THROWING_ACTION) throw new IllegalStateException("test host refuses");
    synchronized (ZRUtils.class) {
      return answers.get(action);  // null when the table has none
    }
  }

  // ---- controls for the test ----

  public static synchronized void setAnswer(int action, String answer) {
    answers.put(action, answer);
  }

  public static synchronized void setCallbackAnswers(int action, String[] script) {
    callbackAnswers.put(action, script);
  }

  /** The requests since the last call, each "shape|action|tag|text". */
  public static synchronized String[] takeRequests() {
    String[] out = requests.toArray(new String[0]);
    requests.clear();
    return out;
  }

  /** Sends a notification or answer from a new host thread. */
  public static void notifyFromHostThread(int value, String text, int action) {
    startHostThread(() -> cppcallback(value, text, action));
  }

  /** Asks the game for a text from a host thread and waits for it. */
  public static String askGameFromHostThread(int code) throws InterruptedException {
    final String[] result = new String[1];
    Thread t = new Thread(() -> result[0] = javaActionRetString(code), "test-host-ask");
    t.start();
    t.join();
    return result[0];
  }

  /** Waits until every host thread started so far has finished. */
  public static void awaitHostThreads() throws InterruptedException {
    List<Thread> threads;
    synchronized (ZRUtils.class) {
      threads = new ArrayList<>(hostThreads);
      hostThreads.clear();
    }
    for (Thread t : threads) t.join();
  }

  private static synchronized void record(String shape, int action, int tag, String text) {
    requests.add(shape + "|" + action + "|" + tag + "|" + text);
  }

  private static void startHostThread(Runnable work) {
    Thread t = new Thread(work, "test-host");
    synchronized (ZRUtils.class) {
      hostThreads.add(t);
    }
    t.start();
  }
}
