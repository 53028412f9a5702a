// ZRJson: rapidjson's SAX reader builds the tree directly, so object members keep their file
// order and nothing but the tree is allocated.
#include "framework/layout/zr_json.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <cfloat>
#include <climits>
#include <cmath>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace {

// The comparisons are negated so that NaN fails the first one. The final cast then only sees
// values strictly inside the int range, where it is defined: -2.7 gives -2 and 3000000000 gives
// INT_MAX.
int toInt(double value) {
  if (!(value > static_cast<double>(INT_MIN))) return INT_MIN;  // also NaN
  if (!(value < static_cast<double>(INT_MAX))) return INT_MAX;
  return static_cast<int>(value);
}

// Casting a double outside the float range is undefined, so 1e300 is pinned to FLT_MAX first. NaN
// becomes 0 here, whereas toInt turns it into INT_MIN.
float toFloat(double value) {
  if (std::isnan(value)) return 0.0f;
  if (value > static_cast<double>(FLT_MAX)) return FLT_MAX;
  if (value < -static_cast<double>(FLT_MAX)) return -FLT_MAX;
  return static_cast<float>(value);
}

int lineOfOffset(std::string_view text, size_t offset) {
  int line = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') ++line;
  }
  return line;
}

}  // namespace

// The SAX handler: appends each value to the innermost open array or object.
class ZRJsonBuilder {
 public:
  // The root is borrowed: parse owns it and keeps it alive while the reader runs. Every handler
  // below returns false to make the reader stop with an error.
  explicit ZRJsonBuilder(ZRJson* root) : root_(root) {}

  bool Null() { return add(ZRJson::Type::Null) != nullptr; }
  bool Bool(bool value) {
    ZRJson* v = add(value ? ZRJson::Type::True : ZRJson::Type::False);
    if (v == nullptr) return false;
    v->intValue_ = value ? 1 : 0;
    v->floatValue_ = value ? 1.0f : 0.0f;
    return true;
  }
  bool Int(int value) { return number(static_cast<double>(value), value); }
  bool Uint(unsigned value) { return number(static_cast<double>(value), toInt(value)); }
  // The int reading goes through double. Rounding above 2^53 does no harm, since such values are
  // clamped to the int limits anyway.
  bool Int64(int64_t value) {
    return number(static_cast<double>(value), toInt(static_cast<double>(value)));
  }
  bool Uint64(uint64_t value) {
    return number(static_cast<double>(value), toInt(static_cast<double>(value)));
  }
  bool Double(double value) { return number(value, toInt(value)); }
  bool RawNumber(const char*, rapidjson::SizeType, bool) { return false; }
  // The length is passed on, so text with an embedded zero character is kept whole.
  bool String(const char* text, rapidjson::SizeType length, bool) {
    ZRJson* v = add(ZRJson::Type::String);
    if (v == nullptr) return false;
    v->text_.assign(text, length);
    return true;
  }
  bool StartObject() { return open(ZRJson::Type::Object); }
  // The key waits here until the next add() moves it into the member's value. A container takes
  // its key before its own members overwrite pendingKey_.
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    pendingKey_.assign(text, length);
    return true;
  }
  bool EndObject(rapidjson::SizeType) { return close(); }
  bool StartArray() { return open(ZRJson::Type::Array); }
  bool EndArray(rapidjson::SizeType) { return close(); }

  bool isTooDeep() const { return tooDeep_; }

 private:
  ZRJson* add(ZRJson::Type type) {
    ZRJson* value;
    if (open_.empty()) {
      // A document has one top-level value; a second one is refused rather than overwriting the
      // root.
      if (rootDone_) return nullptr;
      rootDone_ = true;
      value = root_;
    } else {
      ZRJson* parent = open_.back();
      // Only the innermost open container grows, so the pointers to the outer ones stay valid.
      value = &parent->children_.emplace_back();
      if (parent->type_ == ZRJson::Type::Object) value->key_ = std::move(pendingKey_);
      // A moved-from string has an unspecified content, so it is emptied explicitly.
      pendingKey_.clear();
    }
    value->type_ = type;
    return value;
  }
  bool number(double value, int intValue) {
    ZRJson* v = add(ZRJson::Type::Number);
    if (v == nullptr) return false;
    v->intValue_ = intValue;
    v->floatValue_ = toFloat(value);
    return true;
  }
  bool open(ZRJson::Type type) {
    // Checked before the value is added: with 200 containers open, the 201st is refused. Plain
    // values do not count as a level.
    if (static_cast<int>(open_.size()) >= ZRJson::kMaxDepth) {
      tooDeep_ = true;
      return false;
    }
    ZRJson* v = add(type);
    if (v == nullptr) return false;
    open_.push_back(v);
    return true;
  }
  bool close() {
    if (open_.empty()) return false;
    // The container is complete, so its spare capacity can go. This may move its children, which
    // is harmless because nested containers have already left open_.
    open_.back()->children_.shrink_to_fit();
    open_.pop_back();
    return true;
  }

  ZRJson* root_;
  bool rootDone_ = false;
  bool tooDeep_ = false;
  std::vector<ZRJson*> open_;
  std::string pendingKey_;
};

// The iterative flag keeps the reader's state off the call stack, so deep input cannot exhaust it
// while parsing. On failure the half-built tree is freed with root.
std::unique_ptr<ZRJson> ZRJson::parse(std::string_view text, const std::string& name) {
  auto root = std::make_unique<ZRJson>();
  ZRJsonBuilder builder(root.get());
  rapidjson::MemoryStream stream(text.data(), text.size());
  rapidjson::Reader reader;
  rapidjson::ParseResult result = reader.Parse<rapidjson::kParseIterativeFlag>(stream, builder);
  if (!result) {
    // When a handler returns false, the reader reports only that parsing was terminated, so the
    // depth case has to be asked of the builder.
    const char* why =
        builder.isTooDeep() ? "nested too deeply" : rapidjson::GetParseError_En(result.Code());
    engine::logWarning("layout %s: line %d: %s", name.c_str(), lineOfOffset(text, result.Offset()),
                       why);
    return nullptr;
  }
  return root;
}

std::unique_ptr<ZRJson> ZRJson::parseFile(const std::string& file) {
  std::string text;
  if (file.empty()) {
    engine::logWarning("layout: %s", "no file name given");
    return nullptr;
  }
  if (!engine::FileUtils::shared().readFile(file, &text, engine::FileUtils::FileKind::Layout))
    return nullptr;  // logged there
  return parse(text, file);
}

const ZRJson* ZRJson::at(size_t index) const {
  return index < children_.size() ? &children_[index] : nullptr;
}

const ZRJson* ZRJson::get(std::string_view key) const {
  if (type_ != Type::Object) return nullptr;
  for (const ZRJson& child : children_) {
    if (child.key_ == key) return &child;
  }
  return nullptr;
}

int ZRJson::getInt(std::string_view key, int fallback) const {
  // No text is converted: for a member "5" in quotes the fallback is returned, while 2.9 reads as
  // 2 and true as 1.
  const ZRJson* v = get(key);
  return v != nullptr && (v->isNumber() || v->isBool()) ? v->intValue_ : fallback;
}

float ZRJson::getFloat(std::string_view key, float fallback) const {
  const ZRJson* v = get(key);
  return v != nullptr && (v->isNumber() || v->isBool()) ? v->floatValue_ : fallback;
}

const char* ZRJson::getString(std::string_view key, const char* fallback) const {
  // The pointer leads into the tree and is valid only while the tree lives and is unchanged; a
  // fallback is handed back as given.
  const ZRJson* v = get(key);
  return v != nullptr && v->isString() ? v->text_.c_str() : fallback;
}

bool ZRJson::getBool(std::string_view key, bool fallback) const {
  const ZRJson* v = get(key);
  if (v == nullptr) return fallback;
  // A number 1 or a null therefore reads as false even when the fallback is true.
  return v->type_ == Type::True;
}
