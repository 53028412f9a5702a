// Value conversions and copies.
#include "engine/base/value.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace engine {

namespace {
// Converts a Value between its types, copies it deeply and compares it. The accessors look at
// type_ and read the field that belongs to it, so a type that does not fit yields false, 0, an
// empty string or a shared empty container instead of an error. asFloat goes through asDouble and
// operator[] through find, while vector() and map() may change the type of the value they are
// called on.
const ValueVector& emptyVector() {
  static const ValueVector v;
  return v;
}
const ValueMap& emptyMap() {
  static const ValueMap m;
  return m;
}
const Value& nullValue() {
  static const Value v;
  return v;
}
// Out-of-range values saturate instead of being undefined behaviour; NaN gives 0.
int saturatingInt(double d) {
  // The test is negated so that NaN, which fails every ordered comparison, also lands here.
  // Between the two guards the cast truncates toward zero: -2.9 becomes -2, while -3e9 has already
  // become INT32_MIN.
  if (!(d > -2147483648.0)) return d != d ? 0 : INT32_MIN;
  if (!(d < 2147483647.0)) return INT32_MAX;
  return static_cast<int>(d);
}
std::string formatFloat(double v) {
  std::ostringstream out;
  // Nine significant digits with trailing zeros dropped: 2.0 gives "2", 0.1f gives "0.100000001"
  // and 1234567890.0 gives "1.23456789e+09", so a double may lose digits.
  out.precision(9);
  out << v;
  return out.str();
}
}  // namespace

Value::Value(ValueVector v)
    : type_(Type::Vector), vector_(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : type_(Type::Map), map_(std::make_unique<ValueMap>(std::move(v))) {}
Value::~Value() = default;

Value::Value(const Value& other)
    : type_(other.type_),
      bool_(other.bool_),
      int_(other.int_),
      float_(other.float_),
      string_(other.string_) {
  // The containers are cloned, not shared; copying their elements comes back through this
  // constructor, so nested values are cloned too.
  if (other.vector_) vector_ = std::make_unique<ValueVector>(*other.vector_);
  if (other.map_) map_ = std::make_unique<ValueMap>(*other.map_);
}

Value& Value::operator=(const Value& other) {
  if (this != &other) {
    // The copy is finished before the old contents go, so assigning a value from one of its own
    // elements works, and a failed allocation leaves this value unchanged.
    Value copy(other);
    *this = std::move(copy);
  }
  return *this;
}

bool Value::asBool() const {
  switch (type_) {
    case Type::Bool:
      return bool_;
    case Type::Int:
      return int_ != 0;
    case Type::Float:
      return float_ != 0.0;
    case Type::String:
      // The words match exactly, case included; other text counts by its leading number, so "1"
      // and "0.5" are true while "0" and "True" are false.
      return string_ == "true" || string_ == "yes" || string_ == "YES" ||
             (!string_.empty() && std::atof(string_.c_str()) != 0.0);
    default:
      return false;
  }
}

int Value::asInt() const {
  switch (type_) {
    case Type::Bool:
      return bool_ ? 1 : 0;
    case Type::Int:
      return int_;
    case Type::Float:
      return saturatingInt(float_);
    case Type::String:
      return saturatingInt(std::strtod(string_.c_str(), nullptr));
    default:
      return 0;
  }
}

float Value::asFloat() const {
  return static_cast<float>(asDouble());
}

double Value::asDouble() const {
  switch (type_) {
    case Type::Bool:
      return bool_ ? 1.0 : 0.0;
    case Type::Int:
      return int_;
    case Type::Float:
      return float_;
    case Type::String:
      return std::strtod(string_.c_str(), nullptr);
    default:
      return 0.0;
  }
}

std::string Value::asString() const {
  switch (type_) {
    case Type::Bool:
      return bool_ ? "true" : "false";
    case Type::Int:
      return std::to_string(int_);
    case Type::Float:
      return formatFloat(float_);
    case Type::String:
      return string_;
    default:
      return {};
  }
}

const ValueVector& Value::asVector() const {
  return type_ == Type::Vector ? *vector_ : emptyVector();
}

const ValueMap& Value::asMap() const {
  return type_ == Type::Map ? *map_ : emptyMap();
}

ValueVector& Value::vector() {
  // Whatever the value held before is discarded here, so test the type first if a scalar or map
  // must survive.
  if (type_ != Type::Vector) *this = Value(ValueVector{});
  return *vector_;
}

ValueMap& Value::map() {
  if (type_ != Type::Map) *this = Value(ValueMap{});
  return *map_;
}

const Value* Value::find(std::string_view key) const {
  if (type_ != Type::Map) return nullptr;
  auto it = map_->find(key);
  return it == map_->end() ? nullptr : &it->second;
}

const Value& Value::operator[](std::string_view key) const {
  const Value* v = find(key);
  // Because a miss gives a Null value rather than failing, lookups chain: v["a"]["b"] is Null when
  // "a" is absent or is not a map.
  return v != nullptr ? *v : nullValue();
}

bool Value::operator==(const Value& other) const {
  // No conversion takes place, so Int 1 and Float 1.0 are unequal even though asDouble gives 1.0
  // for both.
  if (type_ != other.type_) return false;
  switch (type_) {
    case Type::Null:
      return true;
    case Type::Bool:
      return bool_ == other.bool_;
    case Type::Int:
      return int_ == other.int_;
    case Type::Float:
      return float_ == other.float_;
    case Type::String:
      return string_ == other.string_;
    case Type::Vector:
      return *vector_ == *other.vector_;
    case Type::Map:
      return *map_ == *other.map_;
  }
  return false;
}

}  // namespace engine
