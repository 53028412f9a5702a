// The room level's furniture categories.
#include "game/levels/room/p003_item.h"

#include <cstdio>

#include "engine/base/log.h"

// Turns a bar key into a category record and back. create hands the new object to initType, which
// gets the number through parseType, and the getters then look the rest up in NurseryRoom by that
// number. nameOf goes the other way, from number to key.
P003Item* P003Item::create(const std::string& name) {
  auto* item = new P003Item(name);
  return engine::autoreleaseIfInitialised(item, item->initType());
}

int P003Item::parseType(const std::string& name) {
  // Two digits at the end of the key, and nothing else there.
  if (name.size() >= 2) {
    const char tens = name[name.size() - 2];
    const char ones = name[name.size() - 1];
    if (tens >= '0' && tens <= '9' && ones >= '0' && ones <= '9') {
      const int type = (tens - '0') * 10 + (ones - '0');
      // The digits alone do not decide. "bar_07" gives 0 * 10 + 7 = 7, a known kind, while
      // "bar_12" gives 12, which has no kind and falls through to the log and -1.
      if (NurseryRoom::kindInfo(type) != nullptr) return type;
    }
  }
  engine::logError("%s: %s '%s' %s", "P003Item", "the category key", name.c_str(),
                   "does not end in a category number 01-07");
  return -1;
}

std::string P003Item::nameOf(int type) {
  if (NurseryRoom::kindInfo(type) == nullptr) return {};
  char name[16];
  std::snprintf(name, sizeof name, kNameFormat, type);
  return name;
}

bool P003Item::initType() {
  const int type = parseType(name_);
  if (type < 0) return false;
  type_ = type;
  return true;
}

const char* P003Item::getKey() const {
  const NurseryRoom::KindInfo* info = NurseryRoom::kindInfo(type_);
  return info != nullptr ? info->name : "";
}

int P003Item::getItemCount() const {
  const NurseryRoom::KindInfo* info = NurseryRoom::kindInfo(type_);
  return info != nullptr ? info->styleCount : 0;
}

bool P003Item::needsBed() const {
  const NurseryRoom::KindInfo* info = NurseryRoom::kindInfo(type_);
  return info != nullptr && info->needsBed;
}
