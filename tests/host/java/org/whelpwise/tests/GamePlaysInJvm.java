// The phone library in a real JVM, as a phone's host drives it: System.loadLibrary, an
// off-screen surface, the welcome scene's start area tapped, the hub reached and drawn, the back
// key, pause and resume, every call made in the wrong order, and a clean end.
package org.whelpwise.tests;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;
import java.util.concurrent.ConcurrentLinkedQueue;
import java.util.stream.Stream;
import org.whelpwise.desktop.DesktopTestHost;
import org.whelpwise.game.GameLifecycle;
import org.whelpwise.game.OffscreenSurface;
import zr.utils.ZRUtils;

public final class GamePlaysInJvm {
  private static final int WIDTH = 1363;
  private static final int HEIGHT = 768;
  private static final int FRAMES_PER_SECOND = 60;
  // The actions the welcome scene and the hub send (the bridge's numbers).
  private static final int SPLASH_FINISHED = 14;
  private static final int SHOW_MORE_GAMES_BUTTON = 19;
  private static final int SHOW_BANNER = 12;
  private static final int HIDE_BANNER = 13;
  private static final int MENU_KEY = 16;
  // The hub's floor, left of the first dogs' row: the colour the desktop player draws there.
  private static final int FLOOR_X = 471;
  private static final int FLOOR_Y = 428;
  private static final int[] FLOOR_RGB = {0xf6, 0xe2, 0xb4};
  // Inside the welcome scene's title board, which covers the randomly placed stars: left, top,
  // right, bottom.
  private static final int[] TITLE_BOARD = {460, 250, 1030, 440};

  private static final ConcurrentLinkedQueue<String> log = new ConcurrentLinkedQueue<>();
  private static final List<String> requests = new ArrayList<>();
  private static DesktopTestHost host;
  private static int failures;
  private static byte[] firstWelcome;

  private GamePlaysInJvm() {}

  public static void main(String[] args) throws Exception {
    String[] assetFolders = System.getProperty("whelpwise.assets", "").split(",");
    Path data = Files.createTempDirectory("whelpwise-jvm-");
    try {
      play(data, assetFolders);
    } finally {
      GameLifecycle.forwardLog(null);
      deleteTree(data);
    }
    if (failures > 0) {
      System.err.println("GamePlaysInJvm: " + failures + " checks failed");
      System.exit(1);
    }
    System.out.println("GamePlaysInJvm: every check passed");
  }

  private static void play(Path data, String[] assetFolders) throws Exception {
    GameLifecycle.loadLibrary();
    GameLifecycle.forwardLog((level, tag, message) -> log.add(tag + ": " + message));
    host = DesktopTestHost.install();
    check(ZRUtils.javaActionRetString(18).isEmpty(), "the game answers the host's query with \"\"");

    // Before the game exists every call but create is refused, and said once.
    twice(() -> check(!GameLifecycle.drawFrame(), "no frame before create"));
    twice(() -> check(!GameLifecycle.touchBegan(0, 10, 10), "no touch before create"));
    twice(() -> check(!GameLifecycle.pause(), "no pause before create"));
    twice(() -> check(!GameLifecycle.destroy(), "no destroy before create"));
    checkLoggedOnce("drawFrame: there is no game");
    checkLoggedOnce("touches: there is no game");
    checkLoggedOnce("pause: there is no game");
    checkLoggedOnce("destroy: there is no game");

    check(OffscreenSurface.makeCurrent(), "an off-screen context is current");
    int[] bits = GameLifecycle.create(data.toString(), assetFolders, "en");
    check(Arrays.equals(bits, new int[] {8, 8, 8, 8, 24, 8}),
        "the game wants RGBA 8, depth 24, stencil 8: " + Arrays.toString(bits));
    twice(() -> check(GameLifecycle.create(data.toString(), assetFolders, "en") == null,
        "a second create is refused"));
    checkLoggedOnce("create: the game exists already");
    twice(() -> check(!GameLifecycle.drawFrame(), "no frame before the surface"));
    checkLoggedOnce("drawFrame: the game has no surface yet");

    check(GameLifecycle.surfaceCreated(WIDTH, HEIGHT), "the surface is taken");
    check(GameLifecycle.drawFrame(), "the first frame is drawn");
    twice(() -> check(!GameLifecycle.surfaceCreated(WIDTH, HEIGHT), "a second surface is refused"));
    checkLoggedOnce("surfaceCreated: the game has its surface already");

    // The splash, then the welcome scene: its logo's entrance ends with the more-games button.
    check(drawUntil(seconds(15), SHOW_MORE_GAMES_BUTTON), "the welcome scene's logo has entered");
    check(sent(SPLASH_FINISHED), "the splash told the host it has finished");
    check(!sent(SHOW_BANNER), "the welcome scene shows no banner");
    firstWelcome = OffscreenSurface.readFrame();

    // Only the game thread may drive the game.
    boolean[] fromOtherThread = {true};
    Thread other = new Thread(() -> fromOtherThread[0] = GameLifecycle.drawFrame(), "not-game");
    other.start();
    other.join();
    check(!fromOtherThread[0], "a frame from another thread is refused");
    checkLoggedOnce("drawFrame: called from a thread that is not the game thread");

    // A tap on the start area over the logo, then the loading scene and the hub.
    tap(WIDTH / 2f, HEIGHT / 2f);
    check(drawUntil(seconds(20), SHOW_BANNER), "the hub has asked for its banner");
    String banner = lastSent(SHOW_BANNER);
    check(banner.startsWith("void|12|0|5,-2,-1,0,0,"),
        "the hub's banner: kind 5, the host's placement codes, no size: " + banner);
    draw(seconds(1));
    byte[] frame = OffscreenSurface.readFrame();
    check(frame != null && frame.length == WIDTH * HEIGHT * 4, "the frame is read back");
    if (frame != null && frame.length == WIDTH * HEIGHT * 4) {
      int at = (FLOOR_Y * WIDTH + FLOOR_X) * 4;
      int[] rgb = {frame[at] & 0xff, frame[at + 1] & 0xff, frame[at + 2] & 0xff};
      check(near(rgb, FLOOR_RGB, 8), "the hub's floor is drawn: " + Arrays.toString(rgb));
    }

    // What the host gets wrong is refused, and said once.
    twice(() -> check(!GameLifecycle.touchesMoved(null, new float[] {1}, new float[] {1}),
        "touches without ids are refused"));
    check(!GameLifecycle.touchesMoved(new int[] {0}, new float[] {1, 2}, new float[] {1}),
        "touches whose arrays differ in length are refused");
    checkLoggedOnce("touchesMoved: the ids and positions are missing or differ in length");
    check(!GameLifecycle.keyDown(24), "a key the game does not take is the host's");
    twice(() -> ZRUtils.cppcallback(1, "an answer", 4242));
    checkLoggedOnce("action 4242 (value 1): the game sends no request with that action; dropped");

    // The menu key goes to the host; the back key in the hub is its menu's home button.
    key(GameLifecycle.KEY_MENU);
    draw(1);
    check(sent(MENU_KEY), "the menu key was passed to the host");
    requests.clear();
    key(GameLifecycle.KEY_BACK);
    check(drawUntil(seconds(20), SHOW_MORE_GAMES_BUTTON), "the back key went home");
    check(sent(HIDE_BANNER), "leaving the hub hid its banner");

    // The background and back; each only once.
    check(GameLifecycle.pause(), "the game pauses");
    twice(() -> check(!GameLifecycle.pause(), "a second pause is refused"));
    checkLoggedOnce("pause: the game is paused already");
    draw(seconds(1));
    check(GameLifecycle.resume(), "the game resumes");
    twice(() -> check(!GameLifecycle.resume(), "a second resume is refused"));
    checkLoggedOnce("resume: the game is not paused");
    check(GameLifecycle.surfaceChanged(1024, 768), "the surface may change its size");
    draw(seconds(1));

    check(GameLifecycle.destroy(), "the game ends");
    host.awaitHostThreads();
    check(gameThreads().isEmpty(), "no thread of the game is left: " + gameThreads());
    twice(() -> check(!GameLifecycle.touchBegan(0, 10, 10), "no touch after destroy"));
    twice(() -> check(!GameLifecycle.drawFrame(), "no frame after destroy"));
    checkLoggedOnce("touches: there is no game");
    checkLoggedOnce("drawFrame: there is no game");

    // A new game in the same process starts as the first one did.
    requests.clear();
    check(OffscreenSurface.makeCurrent(), "a new off-screen context");
    check(GameLifecycle.create(data.toString(), assetFolders, "en") != null, "a second game");
    check(GameLifecycle.surfaceCreated(WIDTH, HEIGHT), "with its surface");
    check(drawUntil(seconds(15), SHOW_MORE_GAMES_BUTTON), "the second game's logo has entered");
    check(sent(SPLASH_FINISHED), "the second game's splash told the host it has finished");
    // Nothing drawn by the first game's context (its textures, its programs) is used by the
    // second's: the title board is drawn exactly as before.
    check(sameTitleBoard(firstWelcome, OffscreenSurface.readFrame()),
        "the second game draws the welcome scene as the first did");
    check(GameLifecycle.destroy(), "the second game ends");
    check(gameThreads().isEmpty(), "again no thread of the game is left: " + gameThreads());
    check(!logged("Java exception"), "the host threw nothing the game had to catch");
  }

  // ---- driving the game ----

  private static int seconds(double s) {
    return (int) Math.round(s * FRAMES_PER_SECOND);
  }

  private static void draw(int frames) {
    for (int i = 0; i < frames; ++i) {
      if (!GameLifecycle.drawFrame()) fail("a frame was refused");
      collectRequests();
    }
  }

  /** Draws until the host has received a request of `action`, at most `frames` frames. */
  private static boolean drawUntil(int frames, int action) {
    for (int i = 0; i < frames && !sent(action); ++i) draw(1);
    return sent(action);
  }

  private static void tap(float x, float y) {
    check(GameLifecycle.touchBegan(7, x, y), "the finger goes down");
    draw(1);
    check(GameLifecycle.touchEnded(7, x, y), "the finger goes up");
    draw(1);
  }

  private static void key(int code) {
    check(GameLifecycle.keyDown(code), "the game takes key " + code);
    draw(1);
    check(GameLifecycle.keyUp(code), "the game takes key " + code + " up");
  }

  // ---- what the host and the log saw ----

  private static void collectRequests() {
    requests.addAll(Arrays.asList(host.takeRequests()));
  }

  private static boolean sent(int action) {
    collectRequests();
    return requests.stream().anyMatch(r -> r.split("\\|", 3)[1].equals(Integer.toString(action)));
  }

  private static String lastSent(int action) {
    String last = "";
    for (String r : requests) {
      if (r.split("\\|", 3)[1].equals(Integer.toString(action))) last = r;
    }
    return last;
  }

  private static boolean logged(String text) {
    return log.stream().anyMatch(line -> line.contains(text));
  }

  private static void checkLoggedOnce(String text) {
    long count = log.stream().filter(line -> line.contains(text)).count();
    check(count == 1, "logged once (" + count + " times): " + text);
  }

  /** The engine's named threads (the loaders' workers) still running in this process. */
  private static List<String> gameThreads() throws IOException {
    List<String> names = new ArrayList<>();
    try (Stream<Path> tasks = Files.list(Path.of("/proc/self/task"))) {
      for (Path task : (Iterable<Path>) tasks::iterator) {
        try {
          String name = Files.readString(task.resolve("comm")).trim();
          if (name.startsWith("whelpwise-")) names.add(name);
        } catch (IOException gone) {
          // the thread ended while we looked
        }
      }
    }
    return names;
  }

  // ---- checks ----

  private static boolean near(int[] rgb, int[] wanted, int tolerance) {
    for (int i = 0; i < 3; ++i) {
      if (Math.abs(rgb[i] - wanted[i]) > tolerance) return false;
    }
    return true;
  }

  private static boolean sameTitleBoard(byte[] a, byte[] b) {
    if (a == null || b == null || a.length != WIDTH * HEIGHT * 4 || b.length != a.length) {
      return false;
    }
    for (int y = TITLE_BOARD[1]; y < TITLE_BOARD[3]; ++y) {
      int from = (y * WIDTH + TITLE_BOARD[0]) * 4;
      int to = (y * WIDTH + TITLE_BOARD[2]) * 4;
      if (!Arrays.equals(a, from, to, b, from, to)) return false;
    }
    return true;
  }

  private static void twice(Runnable call) {
    call.run();
    call.run();
  }

  private static void check(boolean holds, String what) {
    if (!holds) fail(what);
  }

  private static void fail(String what) {
    ++failures;
    System.err.println("GamePlaysInJvm: failed: " + what);
  }

  private static void deleteTree(Path root) throws IOException {
    try (Stream<Path> paths = Files.walk(root)) {
      paths.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
    }
  }
}
