// CareLevelParts: what several care levels build alike: the pregnant dog in place of the layout's
// "node_skeleton" (idling, in her pregnant skin, her gel hidden, barking), and the toolbar of
// instruments at the right edge of the screen.
#pragma once

#include <functional>
#include <string>

class PBase;
class ZRLayer;
class ZRLayerJson;
class ZRSkeletonAnimation;
class ZRSprite;

class CareLevelParts {
 public:
  CareLevelParts() = delete;

  static constexpr const char* kDogPlace = "node_skeleton";
  static constexpr const char* kDogIdle = "aniIdle";
  /// The skin of the dog with her puppies inside.
  static constexpr const char* kPregnantSkin = "02";
  /// The slot of the gel on her belly, hidden until a level puts gel on.
  static constexpr const char* kGelSlot = "Couplant";
  static constexpr const char* kBarkEvent = "bark";
  static constexpr const char* kBarkSound = "General:dog_happy";
  /// The toolbar's centre, from the right edge and from the middle of the visible area
  /// (design points).
  static constexpr float kToolbarFromRight = 150.0f;
  static constexpr float kToolbarBelowMiddle = 45.0f;

  /// The current dog's skeleton (from the skeleton-data cache) in place of the node
  /// "node_skeleton" of `level`'s layout, taking its place, scale and z-order; when the layout
  /// lacks that node, near the bottom of the layout (logged). She idles on track 0 in her
  /// pregnant skin with the gel slot transparent, has no press effect, barks with the event
  /// "bark", her completions reach the level's onAnimationCompleted, and a tap on her (which
  /// never keeps the touch from the level) calls `onTap`. Null, logged with `owner` and the file,
  /// when the level has no layout or her skeleton cannot be read; the level then cannot be
  /// played (PBase::setUnplayable). `layoutFile` names the layout in logs.
  static ZRSkeletonAnimation* createDog(PBase* level, const std::string& layoutFile,
                                        const char* owner, std::function<void()> onTap);

  /// Puts `dog` in place of the node "node_skeleton" of `layout`, taking its place, scale and
  /// z-order; when the layout lacks that node, near the bottom of the layout (logged with
  /// `owner` and `layoutFile`).
  static void placeDog(ZRLayerJson* layout, ZRSkeletonAnimation* dog, const std::string& layoutFile,
                       const char* owner);

  /// The sprite named `name` in `level`'s layout, or null (logged with `owner`, naming the node
  /// and `layoutFile`).
  static ZRSprite* layoutSprite(const PBase& level, const std::string& name,
                                const std::string& layoutFile, const char* owner);

  /// Builds `level`'s layout from `file` (PBase::initSceneJson); false when there is none, and the
  /// level cannot be played (logged with `owner`).
  static bool buildLayout(PBase* level, const std::string& file, const char* owner);

  /// The background loading of a level with the dog and her puppy: the layout `layoutFile` (when
  /// it exists) and the current dog's grown and puppy skeletons. The preloader posts the
  /// notifications the loading scene counts, one pair per request. True.
  static bool preloadLayoutAndBothDogs(const char* layoutFile);

  /// Makes the toolbar keep its anchor and puts its centre at the right edge of `level`'s
  /// visible area, a little below the middle; that place is saved as its rest.
  static void placeToolbar(const PBase& level, ZRLayer* toolbar);
};
