// Reading node queries. The parts are taken from the end: an offset "+DX,DY" when the text
// ends in two numbers, then a match number "#N", then the path split at "/".
#include "host/desktop/node_query.h"

#include <cmath>

#include "host/desktop/script_text.h"

namespace {

using script_text::parseDecimal;
using script_text::say;

/// Takes "+DX,DY" off the end of `body` when it is there; false (with `*error`) when a "+" is
/// followed by something that is almost an offset.
bool takeOffset(std::string_view* body, engine::Vec2* offset, std::string* error) {
  size_t plus = body->rfind('+');
  if (plus == std::string_view::npos) return true;
  std::string_view tail = body->substr(plus + 1);
  size_t comma = tail.find(',');
  if (comma == std::string_view::npos) return true;  // a "+" that belongs to the name
  double dx = 0.0;
  double dy = 0.0;
  if (!parseDecimal(tail.substr(0, comma), &dx) || !parseDecimal(tail.substr(comma + 1), &dy) ||
      std::fabs(dx) > static_cast<double>(NodeQuery::kMaxOffset) ||
      std::fabs(dy) > static_cast<double>(NodeQuery::kMaxOffset)) {
    *error = say("offset ", body->substr(plus), " is not +DX,DY in design points");
    return false;
  }
  *offset = {static_cast<float>(dx), static_cast<float>(dy)};
  *body = body->substr(0, plus);
  return true;
}

/// Takes "#N" off the end of `body` when it is there.
bool takeMatch(std::string_view* body, int* match, std::string* error) {
  size_t hash = body->rfind('#');
  if (hash == std::string_view::npos) return true;
  std::string_view digits = body->substr(hash + 1);
  double value = 0.0;
  if (!parseDecimal(digits, &value) || value != std::floor(value) || value < 1 ||
      value > NodeQuery::kMaxMatch) {
    *error = say("match ", body->substr(hash), " is not #1 to #1000");
    return false;
  }
  *match = static_cast<int>(value);
  *body = body->substr(0, hash);
  return true;
}

}  // namespace

std::string NodeQuery::text() const {
  std::string joined;
  for (const std::string& name : path) {
    if (!joined.empty()) joined += '/';
    joined += name;
  }
  bool spaced = joined.find(' ') != std::string::npos;
  std::string out = spaced ? "@\"" + joined + "\"" : "@" + joined;
  if (match != 1) out += "#" + std::to_string(match);
  if (offset.x != 0.0f || offset.y != 0.0f)
    out += "+" + script_text::number(offset.x) + "," + script_text::number(offset.y);
  return out;
}

bool NodeQuery::parse(std::string_view word, NodeQuery* out, std::string* error) {
  if (word.empty() || word[0] != '@') {
    *error = say("", word, " is not a node (@NAME)");
    return false;
  }
  std::string_view body = word.substr(1);
  NodeQuery query;
  std::string_view tail;
  if (!body.empty() && body[0] == '"') {
    // "@\"a name\"#2+1,1": the quotes hold the path; what follows them is the match and offset.
    size_t close = body.find('"', 1);
    if (close == std::string_view::npos) {
      *error = say("", word, " has no closing quote");
      return false;
    }
    tail = body.substr(close + 1);
    body = body.substr(1, close - 1);
  } else {
    if (!takeOffset(&body, &query.offset, error) || !takeMatch(&body, &query.match, error))
      return false;
  }
  if (!tail.empty()) {
    if (!takeOffset(&tail, &query.offset, error) || !takeMatch(&tail, &query.match, error))
      return false;
    if (!tail.empty()) {
      *error = say("", tail, " after the quoted name is not #N or +DX,DY");
      return false;
    }
  }
  size_t start = 0;
  while (true) {
    size_t slash = body.find('/', start);
    std::string_view name =
        body.substr(start, slash == std::string_view::npos ? slash : slash - start);
    if (name.empty()) {
      *error = say("", word, " has an empty name (write @NAME or @PARENT/CHILD)");
      return false;
    }
    query.path.emplace_back(name);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  *out = std::move(query);
  return true;
}
