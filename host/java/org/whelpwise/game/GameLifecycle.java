// The game's life as the host's view drives it: the native methods of libwhelpwise_jni.
package org.whelpwise.game;

/**
 * The game as a phone host's view drives it.
 *
 * <p>Order: {@link #loadLibrary}, then {@link #create} (any thread, before the surface exists;
 * it answers the frame buffer the game wants), {@link #surfaceCreated} with the GL context
 * current on the calling thread, then frames, touches, keys, {@link #pause} and {@link #resume}
 * as they come, and {@link #destroy} at the end, after which {@link #create} may start a new
 * game. The surface must keep its context while the game is paused (a GLSurfaceView with
 * setPreserveEGLContextOnPause(true)): a second surfaceCreated for the same game is refused.
 *
 * <p>Threads: the thread of {@link #surfaceCreated} becomes the game thread, and every later
 * call must come from it (a GLSurfaceView's host posts its touches, keys, pause and resume to
 * the renderer's thread with queueEvent). The game's requests to the host ({@link
 * zr.utils.ZRUtils}) are made on it, and the host's answers are delivered on it.
 *
 * <p>A call out of order or from another thread does nothing, returns false and is logged the
 * first time it happens.
 */
public final class GameLifecycle {
  /** The library's name for System.loadLibrary. */
  public static final String LIBRARY = "whelpwise_jni";
  /** The platform's key codes of the keys the game takes. */
  public static final int KEY_BACK = 4;

  public static final int KEY_MENU = 82;

  /** The levels of {@link LogListener#onLog}. */
  public static final int LOG_DEBUG = 0;

  public static final int LOG_INFO = 1;
  public static final int LOG_WARNING = 2;
  public static final int LOG_ERROR = 3;

  /**
   * Receives the game's log lines, from whatever thread logs them. It must neither block nor
   * call the game.
   */
  public interface LogListener {
    void onLog(int level, String tag, String message);
  }

  private static boolean shutdownHookAdded;

  private GameLifecycle() {}

  /** Loads the library: JNI_OnLoad keeps the VM and installs the bridge's host side. */
  public static void loadLibrary() {
    System.loadLibrary(LIBRARY);
  }

  /**
   * Makes the game: its data folder (the store and everything it writes; null or "" for the
   * library's default), the folders its assets are looked up in, in order, and the device's
   * locale ("fr-FR"; null follows the environment). Returns the bits the game wants of its
   * surface, {red, green, blue, alpha, depth, stencil}, or null when a game exists already.
   */
  public static native int[] create(String dataFolder, String[] assetFolders, String locale);

  /** The surface is there and its GL context is current on this thread: the game launches. */
  public static native boolean surfaceCreated(int width, int height);

  public static native boolean surfaceChanged(int width, int height);

  /**
   * Runs and draws one frame into the bound framebuffer. False when refused, or when the game
   * has ended itself: the host then closes and calls {@link #destroy}.
   */
  public static native boolean drawFrame();

  /** A finger went down, in surface pixels with y down; the id is the platform's pointer id. */
  public static native boolean touchBegan(int id, float x, float y);

  /** Every finger that moved, arrays of the same length. */
  public static native boolean touchesMoved(int[] ids, float[] xs, float[] ys);

  /** A finger went up. */
  public static native boolean touchEnded(int id, float x, float y);

  /** The platform took the fingers back (a system gesture). */
  public static native boolean touchesCancelled(int[] ids, float[] xs, float[] ys);

  /** A key went down; false for a key the game does not take (the host handles it). */
  public static native boolean keyDown(int keyCode);

  public static native boolean keyUp(int keyCode);

  /** The host went to the background. */
  public static native boolean pause();

  /** The host came back. */
  public static native boolean resume();

  /** Ends the game: no scene, store, thread or off-screen surface of it is left. */
  public static native boolean destroy();

  /**
   * Sends the game's log lines to {@code listener} instead of stderr (null: stderr again). The
   * listener is removed when the VM shuts down, before the library's own end. Any thread.
   */
  public static boolean forwardLog(LogListener listener) {
    synchronized (GameLifecycle.class) {
      if (!shutdownHookAdded && listener != null) {
        shutdownHookAdded = true;
        Runtime.getRuntime()
            .addShutdownHook(new Thread(() -> setLogListener(null), "whelpwise-log-off"));
      }
    }
    return setLogListener(listener);
  }

  private static native boolean setLogListener(LogListener listener);
}
