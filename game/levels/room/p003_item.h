// P003Item: one furniture category of the room level's bar, named by its bar key ("bar_01" ...
// "bar_07"); its number is the nursery's furniture kind (NurseryRoom), which gives the name of
// its piece in the layout, the swatches its column offers and whether it lies on the bed.
#pragma once

#include <string>
#include <utility>

#include "engine/base/ref.h"
#include "game/nursery_room.h"

class P003Item : public engine::Ref {
 public:
  /// Printed with the category number into the bar key.
  static constexpr const char* kNameFormat = "bar_%02d";

  /// A record of the category named `name` (autoreleased); null (logged) when the name does
  /// not end in a category number 01 ... 07.
  static P003Item* create(const std::string& name);
  /// The category number of a bar key (its last two characters), or -1 (logged) when they are
  /// not a number 1 ... 7.
  static int parseType(const std::string& name);
  /// The bar key of a category number ("bar_03"); empty for a number outside 1 ... 7.
  static std::string nameOf(int type);

  /// Parses the type from the name; false when it does not parse (the type stays 0).
  bool initType();
  const std::string& getName() const { return name_; }
  /// 1 ... 7 once initType has succeeded.
  int getType() const { return type_; }
  /// The piece's node name in the layout ("infanette", "carpet", ...).
  const char* getKey() const;
  /// Swatches in the category's column.
  int getItemCount() const;
  /// Whether the piece can only be placed on the bed.
  bool needsBed() const;

 private:
  explicit P003Item(std::string name) : name_(std::move(name)) {}

  std::string name_;
  int type_ = 0;
};
