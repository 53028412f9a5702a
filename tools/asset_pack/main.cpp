// whelpwise_asset_pack: makes the placeholder images, tones, tunes and fonts that the manifests
// name.
//   whelpwise_asset_pack --out DIR [--font-dir DIR] [--label-face FILE] MANIFEST...
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/asset_pack/asset_pack.h"

// Fills PackOptions from the command line, runs buildPack and prints its report. Options and
// manifests may be mixed in any order; a repeated option takes its last value, while manifests add
// up in the order given. The exit status is 2 for unusable arguments, 1 when buildPack fails, and
// 0 on success or after the help text.
int main(int argc, char** argv) {
  asset_pack::PackOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "whelpwise_asset_pack: %s needs a value\n", name);
        return nullptr;
      }
      // Moves the loop's index on, so the value is not read again as a manifest.
      return argv[++i];
    };
    if (arg == "--out" || arg == "--font-dir" || arg == "--label-face") {
      const char* v = value(arg.c_str());
      if (v == nullptr) return 2;
      (arg == "--out"        ? options.outDir
       : arg == "--font-dir" ? options.fontDir
                             : options.labelFace) = v;
    } else if (arg == "--help" || arg == "-h") {
      std::printf(
          "usage: whelpwise_asset_pack --out DIR [--font-dir DIR] [--label-face FILE] "
          "MANIFEST...\n");
      return 0;
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "whelpwise_asset_pack: unknown option %s\n", arg.c_str());
      return 2;
    } else {
      options.manifests.push_back(arg);
    }
  }
  // Tested after the loop, so an empty --out value is caught too.
  if (options.outDir.empty() || options.manifests.empty()) {
    std::fprintf(stderr, "whelpwise_asset_pack: needs --out DIR and at least one manifest\n");
    return 2;
  }
  asset_pack::PackReport report;
  bool ok = asset_pack::buildPack(options, &report);
  for (const std::string& error : report.errors)
    std::fprintf(stderr, "whelpwise_asset_pack: %s\n", error.c_str());
  // Printed after a failure as well, since files may have been written by then.
  std::printf("whelpwise_asset_pack: %d files written, %d unchanged, %d removed in %s\n",
              report.written, report.unchanged, report.removed, options.outDir.c_str());
  return ok ? 0 : 1;
}
