// The shared library the host application loads: the entry points come from the
// whelpwise_jni_entry_points objects, the game from the game library.
#include "host/jni/jni_entry_points.h"
