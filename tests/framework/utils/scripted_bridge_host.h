// ScriptedBridgeHost: a host for tests that records every request, answers queries from a
// table and can be made unreachable. Answers to callback-shaped requests are sent by the test
// itself through ZRUtils::cppcallback, when and from where it likes.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/utils/bridge_host.h"

struct BridgeRequest {
  enum class Shape { Void, Callback, Query };
  Shape shape = Shape::Void;
  int action = 0;
  int tag = 0;  // callback-shaped requests only
  std::string text;
};

class ScriptedBridgeHost : public BridgeHost {
 public:
  /// False: every request fails as if the host's methods could not be found.
  bool isReachable = true;
  /// Query answers by action; an action without an entry answers "".
  std::map<int, std::string> answers;
  /// Every request that reached the host, in order.
  std::vector<BridgeRequest> requests;
  /// Called for each request after it is recorded.
  std::function<void(const BridgeRequest&)> onRequest;

  bool callVoid(int action, const std::string& text) override {
    return record({BridgeRequest::Shape::Void, action, 0, text});
  }
  bool callVoidCallback(int action, int tag, const std::string& text) override {
    return record({BridgeRequest::Shape::Callback, action, tag, text});
  }
  std::optional<std::string> callRetString(int action, const std::string& text) override {
    if (!record({BridgeRequest::Shape::Query, action, 0, text})) return std::nullopt;
    auto it = answers.find(action);
    return it == answers.end() ? std::string() : it->second;
  }

  /// The requests of one action, in order.
  std::vector<BridgeRequest> withAction(int action) const {
    std::vector<BridgeRequest> out;
    for (const auto& r : requests)
      if (r.action == action) out.push_back(r);
    return out;
  }
  /// The text of the last request, "" when there was none.
  std::string lastText() const { return requests.empty() ? std::string() : requests.back().text; }

 private:
  bool record(BridgeRequest request) {
    if (!isReachable) return false;
    requests.push_back(request);
    if (onRequest) onRequest(requests.back());
    return true;
  }
};
