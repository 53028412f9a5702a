// The game's log lines handed to a listener of the host's (a phone has no stderr to read), as
// the lifecycle class's setLogListener asks.
#pragma once

#include <jni.h>

/// Sends every log line to `listener`'s "onLog(int level, String tag, String message)" (level
/// 0 debug, 1 info, 2 warning, 3 error), from whatever thread logs it; a thread the VM does not
/// know is attached to it as a daemon for the call's sake (and detached when it ends). Null
/// sends the lines to stderr again. A listener without that method is refused (false, and the
/// lines stay where they went). Any thread.
bool forwardLogTo(JNIEnv* env, jobject listener);
