// The entry points the host application calls (declared with the managed runtime's native
// naming, so that System.loadLibrary finds them; a test may register them itself).
#pragma once

#include <jni.h>

extern "C" {

/// Keeps the VM and installs the JNI host as the bridge's host. Runs once, on the thread that
/// loads the library, before the game starts.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);

/// The host's answer to a callback-shaped request, or one of its notifications. An answer
/// for an action the game never asks about is dropped with a log line. Runs on whatever
/// thread the host calls from.
JNIEXPORT void JNICALL Java_zr_utils_ZRUtils_cppcallback(JNIEnv* env, jclass cls, jint value,
                                                         jstring text, jint action);

/// The host asking the game for a text: always the empty string. Runs on the host's thread.
JNIEXPORT jstring JNICALL Java_zr_utils_ZRUtils_javaActionRetString(JNIEnv* env, jclass cls,
                                                                    jint code);
}
