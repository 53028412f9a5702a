// The desktop player's command line: the input is split at NUL bytes into arguments and read
// as the player reads its own. Whatever the arguments, the reader gives an answer: a run with
// values inside their ranges, the help, or an error that says what was wrong.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "host/desktop/player_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  std::string current;
  for (size_t i = 0; i < size && args.size() < 64; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  if (!current.empty()) args.push_back(current);

  PlayerOptions options;
  std::string error;
  switch (parsePlayerOptions(args, &options, &error)) {
    case PlayerParse::Run:
      if (options.width < 1 || options.height < 1 || options.width > engine::Image::kMaxDimension ||
          options.height > engine::Image::kMaxDimension)
        __builtin_trap();
      if (options.frames && *options.frames < 0) __builtin_trap();
      break;
    case PlayerParse::Error:
      if (error.empty()) __builtin_trap();
      break;
    case PlayerParse::Help:
      if (playerUsage().empty()) __builtin_trap();
      break;
  }
  return 0;
}
