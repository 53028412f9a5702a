// AnimationStateData: the cross-fade times between animations of one skeleton data: a
// default and one per ordered pair.
#pragma once

#include <map>
#include <memory>
#include <string_view>
#include <utility>

namespace engine::skeleton {

class Animation;
class SkeletonData;

class AnimationStateData {
 public:
  /// `data` must not be null.
  explicit AnimationStateData(std::shared_ptr<const SkeletonData> data);

  const SkeletonData& getSkeletonData() const { return *data_; }

  /// Cross-fade time for pairs without one of their own, seconds (0 by default).
  float getDefaultMix() const { return defaultMix_; }
  void setDefaultMix(float seconds) { defaultMix_ = seconds; }

  /// Cross-fade time from one animation to another, seconds. False, with a log line, when
  /// either animation does not exist.
  bool setMix(std::string_view from, std::string_view to, float seconds);
  void setMix(const Animation* from, const Animation* to, float seconds);
  /// The pair's own time, or the default.
  float getMix(const Animation* from, const Animation* to) const;

 private:
  std::shared_ptr<const SkeletonData> data_;
  float defaultMix_ = 0.0f;
  std::map<std::pair<const Animation*, const Animation*>, float> mixes_;
};

}  // namespace engine::skeleton
