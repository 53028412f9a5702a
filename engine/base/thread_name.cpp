// Thread names through pthreads.
#include "engine/base/thread_name.h"

#include <pthread.h>

#include <cstring>

namespace engine {

void setThreadName(std::thread& thread, const char* name) {
  if (name == nullptr || !thread.joinable()) return;
  // Linux refuses names of 16 bytes or more; keep what fits.
  char fitted[16] = {};
  std::strncpy(fitted, name, sizeof fitted - 1);
  pthread_setname_np(thread.native_handle(), fitted);
}

}  // namespace engine
