// ZRJson: a parsed JSON document as a tree of values, as the layout readers walk it: every value
// has its member key, its type, its text and its integer and float readings, and the children
// of arrays and objects stay in file order. Parsing touches no engine state (worker threads use
// it to scan layouts).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ZRJson {
 public:
  enum class Type { Null, False, True, Number, String, Array, Object };

  /// Deepest nesting of arrays and objects a document may have; deeper ones are refused.
  static constexpr int kMaxDepth = 200;

  /// Parses JSON text. Null, with one log line naming `name`, the line and the fault, when the
  /// text is not JSON (or nests deeper than kMaxDepth). Safe from any thread.
  static std::unique_ptr<ZRJson> parse(std::string_view text, const std::string& name);
  /// Reads a file through the file utilities and parses it; null (logged) when the file is
  /// missing or not JSON. Safe from any thread.
  static std::unique_ptr<ZRJson> parseFile(const std::string& file);

  // ---- the value ----

  Type type() const { return type_; }
  bool isNull() const { return type_ == Type::Null; }
  bool isBool() const { return type_ == Type::True || type_ == Type::False; }
  bool isNumber() const { return type_ == Type::Number; }
  bool isString() const { return type_ == Type::String; }
  bool isArray() const { return type_ == Type::Array; }
  bool isObject() const { return type_ == Type::Object; }
  /// The member name inside an object; "" for array items and the document.
  const std::string& key() const { return key_; }
  /// The text of a string value ("" for others).
  const std::string& text() const { return text_; }
  /// The number truncated toward zero and clamped to the int range; 1 / 0 for true / false.
  int intValue() const { return intValue_; }
  /// The number as a float; 1 / 0 for true / false.
  float floatValue() const { return floatValue_; }

  // ---- children (array items or object members, in file order) ----

  size_t size() const { return children_.size(); }
  const std::vector<ZRJson>& children() const { return children_; }
  /// The index-th child, or null past the end.
  const ZRJson* at(size_t index) const;
  /// The first member with that key (case-sensitive), or null; null for non-objects.
  const ZRJson* get(std::string_view key) const;

  // ---- member readings with defaults (a missing member, or one of another type, gives the
  // default) ----

  int getInt(std::string_view key, int fallback) const;
  float getFloat(std::string_view key, float fallback) const;
  /// The member's text; `fallback` when it is missing or not a string.
  const char* getString(std::string_view key, const char* fallback) const;
  /// True only for the literal true; false for any other value; `fallback` when missing.
  bool getBool(std::string_view key, bool fallback) const;

  ZRJson() = default;
  ZRJson(ZRJson&&) noexcept = default;
  ZRJson& operator=(ZRJson&&) noexcept = default;
  ZRJson(const ZRJson&) = delete;
  ZRJson& operator=(const ZRJson&) = delete;

 private:
  friend class ZRJsonBuilder;

  Type type_ = Type::Null;
  std::string key_;
  std::string text_;
  int intValue_ = 0;
  float floatValue_ = 0.0f;
  std::vector<ZRJson> children_;
};
