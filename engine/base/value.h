// Value: a variant of bool, int, float, string, array and map, used for
// property lists, event payloads and other loosely typed data.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value, std::less<>>;

class Value {
 public:
  enum class Type { Null, Bool, Int, Float, String, Vector, Map };

  Value() = default;
  Value(bool v) : type_(Type::Bool), bool_(v) {}
  Value(int v) : type_(Type::Int), int_(v) {}
  Value(float v) : type_(Type::Float), float_(static_cast<double>(v)) {}
  Value(double v) : type_(Type::Float), float_(v) {}
  Value(const char* v) : type_(Type::String), string_(v != nullptr ? v : "") {}
  Value(std::string v) : type_(Type::String), string_(std::move(v)) {}
  Value(std::string_view v) : type_(Type::String), string_(v) {}
  Value(ValueVector v);
  Value(ValueMap v);
  Value(const Value& other);
  Value(Value&& other) noexcept = default;
  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept = default;
  ~Value();

  Type getType() const { return type_; }
  bool isNull() const { return type_ == Type::Null; }
  bool isNumber() const { return type_ == Type::Int || type_ == Type::Float; }

  /// Conversions in the forgiving style of property lists: numbers and
  /// numeric strings convert to each other; "true"/"yes"/"1" are true.
  bool asBool() const;
  int asInt() const;
  float asFloat() const;
  double asDouble() const;
  std::string asString() const;

  /// The array or map, or an empty one when the value is of another type.
  const ValueVector& asVector() const;
  const ValueMap& asMap() const;
  /// Mutable access; turns the value into an empty array / map when it is not one.
  ValueVector& vector();
  ValueMap& map();

  /// Map lookup: the member, or null when this is not a map or has no such key.
  const Value* find(std::string_view key) const;
  /// Map lookup returning a shared null value when absent.
  const Value& operator[](std::string_view key) const;

  bool operator==(const Value& other) const;

 private:
  Type type_ = Type::Null;
  bool bool_ = false;
  int int_ = 0;
  double float_ = 0.0;
  std::string string_;
  std::unique_ptr<ValueVector> vector_;
  std::unique_ptr<ValueMap> map_;
};

}  // namespace engine
