// The phone library's start-up in a JVM: from System.loadLibrary to the game's first drawn
// frame on an off-screen surface, printed for jni_startup_bench.
package org.whelpwise.bench;

import org.whelpwise.game.GameLifecycle;
import org.whelpwise.game.OffscreenSurface;

public final class StartupProbe {
  private StartupProbe() {}

  /** Arguments: the data folder, then the asset folders joined by commas. */
  public static void main(String[] args) {
    long started = System.nanoTime();
    GameLifecycle.loadLibrary();
    boolean drawn = OffscreenSurface.makeCurrent()
        && GameLifecycle.create(args[0], args[1].split(","), "en") != null
        && GameLifecycle.surfaceCreated(1363, 768)
        && GameLifecycle.drawFrame();
    double ms = (System.nanoTime() - started) / 1e6;
    GameLifecycle.destroy();
    if (!drawn) {
      System.out.println("whelpwise_jni: no frame was drawn");
      System.exit(1);
    }
    System.out.printf("whelpwise_jni: first drawn frame after %.3f ms%n", ms);
  }
}
