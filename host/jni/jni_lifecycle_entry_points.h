// The native methods of the host's lifecycle class "org/whelpwise/game/GameLifecycle" and of
// "org/whelpwise/game/OffscreenSurface" (for hosts without a window), exported with the
// managed runtime's native naming so that System.loadLibrary binds them. Each is PhoneGame's
// call of the same name (host/jni/phone_game.h): every one but create, setLogListener and
// makeCurrent must come from the game thread, the one that called surfaceCreated.
#pragma once

#include <jni.h>

extern "C" {

/// {red, green, blue, alpha, depth, stencil} bits the game wants its surface to have, or null
/// when the game exists already.
JNIEXPORT jintArray JNICALL Java_org_whelpwise_game_GameLifecycle_create(JNIEnv* env, jclass cls,
                                                                         jstring dataFolder,
                                                                         jobjectArray assetFolders,
                                                                         jstring locale);
JNIEXPORT jboolean JNICALL Java_org_whelpwise_game_GameLifecycle_surfaceCreated(JNIEnv* env,
                                                                                jclass cls,
                                                                                jint width,
                                                                                jint height);
JNIEXPORT jboolean JNICALL Java_org_whelpwise_game_GameLifecycle_surfaceChanged(JNIEnv* env,
                                                                                jclass cls,
                                                                                jint width,
                                                                                jint height);
JNIEXPORT jboolean JNICALL Java_org_whelpwise_game_GameLifecycle_drawFrame(JNIEnv* env, jclass cls);
JNIEXPORT jboolean JNICALL Java_org_whelpwise_game_GameLifecycle_touchBegan(JNIEnv* env, jclass cls,
                                                                            jint id, jfloat x,
                                                                            jfloat y);
JNIEXPORT jboolean JNICALL Java_org_whelpwise_game_GameLifecycle_touchesMoved(
    JNIEnv* env, jclass cls, jintArray ids, jfloatArray xs, jfloatArray ys);
JNIEXPORT jboolean JNICALL Java_org_whelpwise_game_GameLifecycle_touchEnded(JNIEnv* env, jclass cls,
                                                                            jint id, jfloat x,
                                                                            jfloat y);
JNIEXPORT jboolean JNICALL Java_org_whelpwise_game_GameLifecycle_touchesCancelled(
    JNIEnv* env, jclass cls, jintArray ids, jfloatArray xs, jfloatArray ys);
JNIEXPORT jboolean JNICALL Java_org_whelpwise_game_GameLifecycle_keyDown(JNIEnv* env, jclass cls,
                                                                         jint keyCode);
JNIEXPORT jboolean JNICALL Java_org_whelpwise_game_GameLifecycle_keyUp(JNIEnv* env, jclass cls,
                                                                       jint keyCode);
JNIEXPORT jboolean JNICALL Java_org_whelpwise_game_GameLifecycle_pause(JNIEnv* env, jclass cls);
JNIEXPORT jboolean JNICALL Java_org_whelpwise_game_GameLifecycle_resume(JNIEnv* env, jclass cls);
JNIEXPORT jboolean JNICALL Java_org_whelpwise_game_GameLifecycle_destroy(JNIEnv* env, jclass cls);
/// Null sends the log to stderr again. Any thread.
JNIEXPORT jboolean JNICALL Java_org_whelpwise_game_GameLifecycle_setLogListener(JNIEnv* env,
                                                                                jclass cls,
                                                                                jobject listener);

/// Any thread before the surface; the game thread after it.
JNIEXPORT jboolean JNICALL Java_org_whelpwise_game_OffscreenSurface_makeCurrent(JNIEnv* env,
                                                                                jclass cls);
/// The last frame as RGBA bytes, top row first, or null.
JNIEXPORT jbyteArray JNICALL Java_org_whelpwise_game_OffscreenSurface_readFrame(JNIEnv* env,
                                                                                jclass cls);
}
