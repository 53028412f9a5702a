// Counting of background loads.
#include "app/pending_loads.h"

void PendingLoads::reset() {
  *this = PendingLoads();
}

void PendingLoads::started(const std::string& name) {
  ++pending_;
  ++running_[name];
}

void PendingLoads::completed(const std::string& name) {
  if (pending_ <= 0) {
    ++stray_;
    return;
  }
  --pending_;
  // A completion whose name never started still ends one load: the names are only for the
  // report of what never finished.
  auto it = running_.find(name);
  if (it == running_.end()) it = running_.begin();
  if (--it->second == 0) running_.erase(it);
}

void PendingLoads::loadFunctionReturned(bool waiting) {
  hasReturned_ = true;
  isWaiting_ = waiting;
}

std::vector<std::string> PendingLoads::unfinishedNames() const {
  std::vector<std::string> names;
  for (const auto& [name, count] : running_)
    for (int i = 0; i < count; ++i)
      names.push_back(name);
  return names;
}
