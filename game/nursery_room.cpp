// The nursery's stored furniture.
#include "game/nursery_room.h"

#include <cstdio>

#include "engine/base/log.h"
#include "engine/platform/key_value_store.h"

namespace {

// Keeps one style number per furniture kind in the key-value store and checks it against the
// kind's range both when reading and when writing. The table in kinds() drives the rest: kindInfo
// looks a kind up in it, isStyleOf takes the range from it, and storeKey the name. read and write
// walk the same table, so a row there is enough to have a kind loaded and saved.
constexpr const char* kOwner = "NurseryRoom";

}  // namespace

// Rows must stay in the order of the kind numbers, because kindInfo finds them by position: kind 5
// reads index 4, the pendant. The names become part of the store keys, so changing one orphans the
// values saved under it.
const std::array<NurseryRoom::KindInfo, NurseryRoom::kKindCount>& NurseryRoom::kinds() {
  static const std::array<KindInfo, kKindCount> table{{
      {kBed, "infanette", 3, false},
      {kCarpet, "carpet", 4, false},
      {kMattress, "mattess", 4, true},
      {kLamp, "lamp", 3, false},
      {kPendant, "pendant", 3, true},
      {kToy, "toy", 4, false},
      {kQuilt, "quilt", 5, true},
  }};
  return table;
}

const NurseryRoom::KindInfo* NurseryRoom::kindInfo(int kind) {
  if (kind < 1 || kind > kKindCount) return nullptr;
  return &kinds()[static_cast<size_t>(kind - 1)];
}

bool NurseryRoom::isStyleOf(int kind, int style) {
  const KindInfo* info = kindInfo(kind);
  return info != nullptr && style >= kNoPiece && style <= info->styleCount;
}

std::string NurseryRoom::storeKey(int kind) {
  const KindInfo* info = kindInfo(kind);
  if (info == nullptr) return {};
  char key[64];
  std::snprintf(key, sizeof key, kStoreKeyFormat, "Whelpling", "p003", info->name);
  return key;
}

int NurseryRoom::readStyle(int kind) {
  const KindInfo* info = kindInfo(kind);
  if (info == nullptr) {
    engine::logError("%s: %s %d", kOwner, "no furniture of kind", kind);
    return -1;
  }
  const std::string key = storeKey(kind);
  const int style = engine::KeyValueStore::shared().getIntegerForKey(key, kDefaultStyle);
  // A stored 0 passes this check, so a removed piece stays removed instead of coming back as the
  // default.
  if (isStyleOf(kind, style)) return style;
  engine::logWarning("%s: %s %s holds %d, not one of its %d styles: style %d shown", kOwner,
                     "the stored", key.c_str(), style, info->styleCount, kDefaultStyle);
  return kDefaultStyle;
}

NurseryRoom::Styles NurseryRoom::read() {
  Styles styles{};
  for (const KindInfo& info : kinds())
    styles[static_cast<size_t>(info.kind)] = readStyle(info.kind);
  return styles;
}

void NurseryRoom::write(const Styles& styles) {
  engine::KeyValueStore& store = engine::KeyValueStore::shared();
  for (const KindInfo& info : kinds()) {
    int style = styles[static_cast<size_t>(info.kind)];
    if (!isStyleOf(info.kind, style)) {
      engine::logError("%s: %s %d %s %s", kOwner, "style", style, "is not one of", info.name);
      // Unlike readStyle, which falls back to style 1, a bad value is saved as an absent piece:
      // bed style 4 becomes 0.
      style = kNoPiece;
    }
    store.setIntegerForKey(storeKey(info.kind), style);
  }
  store.flush();
}
