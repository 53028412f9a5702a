// The shared library the host application loads: everything it exports comes from the
// whelpwise_jni_bridge library, linked in whole.
#include "host/jni/jni_entry_points.h"
