// An off-screen surface for hosts without a window (a JVM in CI): the same EGL context the
// headless desktop player draws into.
package org.whelpwise.game;

/**
 * An off-screen surface. {@link #makeCurrent} makes an off-screen EGL context current on the
 * calling thread; a later {@link GameLifecycle#surfaceCreated} on that thread draws into it, and
 * the game then runs as the headless player does: on a virtual clock, 1/60 s a frame (each frame
 * waits for the loaders' workers), silent. The surface lasts until {@link GameLifecycle#destroy}.
 */
public final class OffscreenSurface {
  private OffscreenSurface() {}

  /** False when EGL cannot give an off-screen context here (the library logs why). */
  public static native boolean makeCurrent();

  /**
   * The last frame: width x height pixels as RGBA bytes, top row first; null without an
   * off-screen surface. Game thread.
   */
  public static native byte[] readFrame();
}
