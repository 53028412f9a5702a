// Loads the game library the way a phone's host does and calls both of its entry points by
// their exported names: a check that the shared library binds.
package zr.utils;

public final class LoadLibraryCheck {
  private LoadLibraryCheck() {}

  public static void main(String[] args) {
    System.loadLibrary("whelpwise_jni");
    String answer = ZRUtils.javaActionRetString(18);
    if (!"".equals(answer)) {
      System.err.println("javaActionRetString answered \"" + answer + "\"");
      System.exit(1);
    }
    ZRUtils.cppcallback(5, "answer \u00e9\ud83d\udc36", 3);
    ZRUtils.cppcallback(0, "event,payload", 56);
    System.out.println("whelpwise_jni: loaded, both entry points bound");
  }
}
