// Host texts through the bridge: answers and notifications arriving at cppcallback (split
// into records: value, action, text), delivered at the next ticks; the same texts as answers
// to the queries that parse them; and the UTF-8 / UTF-16 conversions they cross JNI with.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/events/event_dispatcher.h"
#include "engine/scheduler/scheduler.h"
#include "framework/utils/bridge_host.h"
#include "framework/utils/zr_utils.h"
#include "host/jni/jni_bridge_host.h"

namespace {

/// Answers every query with the fuzzer's text.
class EchoHost : public BridgeHost {
 public:
  std::string answer;
  bool callVoid(int, const std::string&) override { return true; }
  bool callVoidCallback(int, int, const std::string&) override { return true; }
  std::optional<std::string> callRetString(int, const std::string&) override { return answer; }
};

std::shared_ptr<EchoHost> setUp() {
  engine::AudioEngine::useSilentBackend();
  ZRUtils::setUnusedTexturePurge([] {});
  engine::EventDispatcher::shared().addCustomEventListener(
      "e", [](engine::EventCustom* e) { (void)e->getPayload().asString().size(); });
  auto host = std::make_shared<EchoHost>();
  ZRUtils::setBridgeHost(host);
  return host;
}

int readInt32(const uint8_t* data, size_t size, size_t at) {
  uint32_t v = 0;
  if (at + 4 <= size) std::memcpy(&v, data + at, 4);
  return static_cast<int>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::shared_ptr<EchoHost> host = setUp();
  static const int kActions[] = {3, 7, 15, 27, 56, 76, 30, 0, -1};

  size_t received = 0;
  ZRUtils::showMessageYesNo("m", 1,
                            [&received](int, const std::string& text) { received += text.size(); });
  // Records separated by NUL bytes: 4 bytes of value, 1 byte choosing the action, the text.
  size_t start = 0;
  while (start <= size) {
    const void* nul = start < size ? std::memchr(data + start, 0, size - start) : nullptr;
    size_t end =
        nul != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - data) : size;
    const uint8_t* record = data + start;
    size_t length = end - start;
    int value = readInt32(record, length, 0);
    int action = length > 4 ? kActions[record[4] % std::size(kActions)] : 3;
    std::string text(reinterpret_cast<const char*>(record) + (length > 5 ? 5 : length),
                     length > 5 ? length - 5 : 0);
    ZRUtils::cppcallback(value, text, action);
    start = end + 1;
  }
  engine::Scheduler::shared().update(1.0f / 60);
  engine::Scheduler::shared().update(1.0f / 60);

  std::string whole(reinterpret_cast<const char*>(data), size);
  host->answer = whole;
  (void)ZRUtils::getAdsSize('5');
  (void)ZRUtils::backPressed();
  (void)ZRUtils::isMoreGameEnabled();
  std::vector<std::string> files;
  ZRUtils::getFolderFiles("/album", files, ".png", 1);
  for (const auto& f : files)
    if (f.rfind("/album/", 0) != 0 || f.find('/', 7) != std::string::npos ||
        f.find("..") != std::string::npos)
      __builtin_trap();  // a listed name left the folder

  // Once through UTF-16 any text is valid UTF-8, and stays the same on the next trip.
  std::string once = utf16ToUtf8(utf8ToUtf16(whole));
  if (utf16ToUtf8(utf8ToUtf16(once)) != once) __builtin_trap();
  std::u16string units(reinterpret_cast<const char16_t*>(data), size / 2);
  (void)utf8ToUtf16(utf16ToUtf8(units));

  ZRUtils::resetState();
  return 0;
}
