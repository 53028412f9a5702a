// The host's side of the game's bridge, as a phone host ships it: the three static methods the
// game library calls, and the library's two entry points.
package zr.utils;

/**
 * The bridge between the game library and its host. Every request of the game is an action
 * number and one text: the library calls {@link #cpp_actionvoid} (no answer), {@link
 * #cpp_actionvoid_callback} (answered later through {@link #cppcallback} with the request's tag
 * as the value and its action) and {@link #cpp_action_retstring} (answered at once), always on
 * the game thread. The host answers, and sends its notifications (value 15, actions 56 and 76),
 * through {@link #cppcallback} from any thread; the game takes the answer on its own thread at
 * its next frame.
 *
 * <p>The requests go to the installed {@link Host}. Without one they are dropped and every
 * query answers null, which the game reads as the empty string.
 */
public final class ZRUtils {
  /** What the host does with the game's requests. Called on the game thread. */
  public interface Host {
    /** A request without answer. */
    void actionVoid(int action, String text);

    /** A request the host answers later: {@code cppcallback(tag, answer, action)}. */
    void actionVoidCallback(int action, int tag, String text);

    /** A request answered at once; null counts as the empty string. */
    String actionRetString(int action, String text);
  }

  private static volatile Host host;

  private ZRUtils() {}

  /** Installs the host the requests go to (null: none). Any thread. */
  public static void setHost(Host newHost) {
    host = newHost;
  }

  public static Host getHost() {
    return host;
  }

  // ---- called by the game library ----

  public static void cpp_actionvoid(int action, String text) {
    Host h = host;
    if (h != null) h.actionVoid(action, text);
  }

  public static void cpp_actionvoid_callback(int action, int tag, String text) {
    Host h = host;
    if (h != null) h.actionVoidCallback(action, tag, text);
  }

  public static String cpp_action_retstring(int action, String text) {
    Host h = host;
    return h != null ? h.actionRetString(action, text) : null;
  }

  // ---- the library's entry points ----

  /** The host's answer to a callback-shaped request, or one of its notifications. Any thread. */
  public static native void cppcallback(int value, String text, int action);

  /** The host asking the game for a text (the game answers the empty string). Any thread. */
  public static native String javaActionRetString(int code);
}
