// A host of the game's bridge for tests on the desktop: it records what the game asks and
// answers from tables.
package org.whelpwise.desktop;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import zr.utils.ZRUtils;

/**
 * A host for tests. It records every request as "shape|action|tag|text" (shape "void",
 * "callback" or "retstring"), answers queries from a table (null, the empty string to the game,
 * for an action without an entry), and answers each callback-shaped request later from a thread
 * of its own, the way a phone's host answers from its UI thread: by default with "1" (the first
 * button), or with a script of answers sent one after the other. Requests of {@link
 * #THROWING_ACTION} throw, to show that the game survives a failing host.
 */
public final class DesktopTestHost implements ZRUtils.Host {
  /** An action whose requests throw. */
  public static final int THROWING_ACTION = 999;

  private final List<String> requests = new ArrayList<>();
  private final Map<Integer, String> answers = new HashMap<>();
  private final Map<Integer, String[]> callbackAnswers = new HashMap<>();
  private final List<Thread> hostThreads = new ArrayList<>();

  /** A new host, installed as the bridge's. */
  public static DesktopTestHost install() {
    DesktopTestHost host = new DesktopTestHost();
    ZRUtils.setHost(host);
    return host;
  }

  // ---- the game's requests ----

  @Override
  public void actionVoid(int action, String text) {
    record("void", action, 0, text);
    if (action == THROWING_ACTION) throw new IllegalStateException("test host refuses");
  }

  @Override
  public void actionVoidCallback(int action, int tag, String text) {
    record("callback", action, tag, text);
    final String[] script;
    synchronized (this) {
      script = callbackAnswers.getOrDefault(action, new String[] {"1"});
    }
    startHostThread(() -> {
      for (String answer : script) ZRUtils.cppcallback(tag, answer, action);
    });
  }

  @Override
  public String actionRetString(int action, String text) {
    record("retstring", action, 0, text);
    if (action == THROWING_ACTION) throw new IllegalStateException("test host refuses");
    synchronized (this) {
      return answers.get(action);
    }
  }

  // ---- controls for the test ----

  /** What queries of `action` answer (null: null). */
  public synchronized void setAnswer(int action, String answer) {
    answers.put(action, answer);
  }

  /** The answers a callback-shaped request of `action` gets, in order. */
  public synchronized void setCallbackAnswers(int action, String[] script) {
    callbackAnswers.put(action, script);
  }

  /** The requests since the last call, oldest first. */
  public synchronized String[] takeRequests() {
    String[] out = requests.toArray(new String[0]);
    requests.clear();
    return out;
  }

  /** Sends a notification or answer from a new host thread. */
  public void notifyFromHostThread(int value, String text, int action) {
    startHostThread(() -> ZRUtils.cppcallback(value, text, action));
  }

  /** Asks the game for a text from a host thread and waits for the answer. */
  public String askGameFromHostThread(int code) throws InterruptedException {
    final String[] result = new String[1];
    Thread t = new Thread(() -> result[0] = ZRUtils.javaActionRetString(code), "test-host-ask");
    t.start();
    t.join();
    return result[0];
  }

  /** Waits until every host thread started so far has finished. */
  public void awaitHostThreads() throws InterruptedException {
    List<Thread> threads;
    synchronized (this) {
      threads = new ArrayList<>(hostThreads);
      hostThreads.clear();
    }
    for (Thread t : threads) t.join();
  }

  private synchronized void record(String shape, int action, int tag, String text) {
    requests.add(shape + "|" + action + "|" + tag + "|" + text);
  }

  private void startHostThread(Runnable work) {
    Thread t = new Thread(work, "test-host");
    synchronized (this) {
      hostThreads.add(t);
    }
    t.start();
  }
}
