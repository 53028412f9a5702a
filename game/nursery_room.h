// NurseryRoom: the puppy's nursery as the room level furnishes it and the babysitting level
// shows it: the seven kinds of furniture, the styles offered of each, and the style of each
// piece kept in the key-value store ("Whelpling_p003_<name>"). Stored values are checked before
// use, so a strange store never picks a picture that does not exist.
#pragma once

#include <array>
#include <string>

class NurseryRoom {
 public:
  /// The kinds of furniture by number (the number of their button on the room's bar).
  enum Kind : int {
    kBed = 1,
    kCarpet = 2,
    kMattress = 3,
    kLamp = 4,
    kPendant = 5,
    kToy = 6,
    kQuilt = 7,
  };
  static constexpr int kKindCount = 7;
  /// The style stored for a piece that is not in the room (removed, or never placed).
  static constexpr int kNoPiece = 0;
  /// The style a reader takes for a piece nothing was stored for.
  static constexpr int kDefaultStyle = 1;
  /// Printed with "Whelpling", "p003" and a kind's name into its store key.
  static constexpr const char* kStoreKeyFormat = "%s_%s_%s";

  struct KindInfo {
    Kind kind;
    /// The furniture's node name in the layouts and its store name.
    const char* name;
    /// Styles offered: 1 ... styleCount.
    int styleCount;
    /// Lies on the bed: it cannot be placed without one and goes with it.
    bool needsBed;
  };

  /// The seven kinds in the order of their numbers (the order the room is stored in).
  static const std::array<KindInfo, kKindCount>& kinds();
  /// The kind numbered `kind`; null outside 1 ... 7.
  static const KindInfo* kindInfo(int kind);
  /// Whether `style` is 0 (no piece) or one of the kind's styles; false for a bad kind.
  static bool isStyleOf(int kind, int style);
  /// "Whelpling_p003_<name>"; empty for a bad kind.
  static std::string storeKey(int kind);

  /// A style per kind, indexed by the kind's number (entry 0 unused); 0 for no piece.
  using Styles = std::array<int, kKindCount + 1>;

  /// The stored style of a kind: kDefaultStyle when nothing is stored, or (logged) when the
  /// stored value is no style of that kind; kNoPiece for a piece taken out of the room. -1
  /// (logged) for a bad kind.
  static int readStyle(int kind);
  /// readStyle of every kind.
  static Styles read();
  /// Stores every kind's style (a value that is no style of its kind is stored as kNoPiece,
  /// logged) and flushes once.
  static void write(const Styles& styles);
};
