// Feeds arbitrary text to the asset pack's manifest reader and checks what it accepts: safe
// relative paths and values inside the limits.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/asset_pack/asset_manifest.h"

// Reads the input as one manifest, then traps on the first accepted entry that breaks a limit of
// its kind. Reported errors do not end the run, so entries accepted beside bad lines are checked
// too. The merge comes last because it may change the list the loop walks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<asset_pack::AssetEntry> entries;
  std::vector<std::string> errors;
  asset_pack::readManifest(text, "fuzz.txt", &entries, &errors);
  for (const asset_pack::AssetEntry& entry : entries) {
    if (!asset_pack::isSafeRelativePath(entry.path)) __builtin_trap();
    switch (entry.kind) {
      case asset_pack::AssetEntry::Kind::Image:
        // Both ends are inclusive: a side of 1 or exactly kMaxImageSide passes, 0 traps.
        if (entry.image.width < 1 || entry.image.height < 1 ||
            entry.image.width > asset_pack::kMaxImageSide ||
            entry.image.height > asset_pack::kMaxImageSide)
          __builtin_trap();
        break;
      case asset_pack::AssetEntry::Kind::Sound:
      case asset_pack::AssetEntry::Kind::Music:
        // Negating the in-range test makes a NaN trap too, since its comparisons are all false.
        if (!(entry.sound.seconds >= asset_pack::kMinSeconds &&
              entry.sound.seconds <= asset_pack::kMaxSeconds &&
              entry.sound.hertz >= asset_pack::kMinHertz &&
              entry.sound.hertz <= asset_pack::kMaxHertz))
          __builtin_trap();
        break;
      case asset_pack::AssetEntry::Kind::Font:
        if (entry.font.face.find('/') != std::string::npos) __builtin_trap();
        break;
    }
  }
  // Runs for crashes only; the merged list is not checked again.
  asset_pack::mergeRepeatedPaths(&entries, &errors);
  (void)asset_pack::baseName(text);
  return 0;
}
