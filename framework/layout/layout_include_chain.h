// The layout files that include a layout, outermost first. A nested layout keeps a link to the
// chain of the layout that includes it instead of a copy, so a chain costs one link per file
// however deep it goes; every function is safe from any thread (a chain is never changed).
#pragma once

#include <memory>
#include <string>

class LayoutIncludeChain {
 public:
  /// Most layouts nested in one another below the outermost one; a deeper one is refused.
  static constexpr int kMaxDepth = 32;

  /// The chain of a layout read on its own: no file includes it.
  LayoutIncludeChain() = default;

  /// The chain of a layout that `file` includes: this chain followed by `file`.
  LayoutIncludeChain including(const std::string& file) const;
  /// Number of files in the chain.
  int depth() const { return last_ ? last_->depth : 0; }
  /// Whether `file` is in the chain (the names as they were given).
  bool contains(const std::string& file) const;
  /// Why the innermost layout of this chain may not include `file`: it is in the chain already
  /// (a layout that would include itself) or the chain is kMaxDepth files long; "" when it may.
  std::string refusal(const std::string& file) const;
  /// The outermost and the innermost file ("" for an empty chain).
  std::string outermost() const;
  std::string innermost() const { return last_ ? last_->file : std::string(); }

 private:
  struct Link {
    std::string file;
    std::shared_ptr<const Link> includer;  // null for the outermost file
    int depth = 1;
  };
  std::shared_ptr<const Link> last_;
};
