// Scene transitions: a scene that shows the outgoing and the incoming scene
// for a while and then hands over to the incoming one. Touches and keys are
// not delivered while a transition runs.
#pragma once

#include "engine/base/color.h"
#include "engine/base/ref_ptr.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/scene.h"

namespace engine {

class TransitionScene : public Scene {
 public:
  /// Swaps to `scene` after `duration` seconds with no effect of its own.
  static TransitionScene* create(float duration, Scene* scene);

  Scene* getInScene() const { return inScene_.get(); }
  /// Length, seconds.
  float getDuration() const { return duration_; }
  /// Ends the transition: the director shows the incoming scene next frame.
  void finish();
  /// Hides the outgoing scene and shows the incoming one.
  void hideOutShowIn();

  void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
  void onEnter() override;
  void onExit() override;
  void cleanup() override;
  void update(float dt) override;

 protected:
  TransitionScene() = default;
  bool initWithDuration(float duration, Scene* scene);
  /// Advances the effect; `progress` runs from 0 to 1 over the duration.
  virtual void updateProgress(float progress) {}

  RefPtr<Scene> inScene_;
  RefPtr<Scene> outScene_;
  float duration_ = 0.0f;
  float elapsed_ = 0.0f;
  bool isInSceneOnTop_ = true;
  bool isSendCleanupToScene_ = false;
  bool isFinished_ = false;
};

/// Fades the outgoing scene into a colour, then the colour into the incoming scene.
class TransitionFade : public TransitionScene {
 public:
  static TransitionFade* create(float duration, Scene* scene,
                                const Color3B& color = Color3B::black());

  /// Current opacity of the colour veil, 0-255 (for tests and effects).
  uint8_t getVeilOpacity() const;

 protected:
  TransitionFade() = default;
  void onEnter() override;
  void updateProgress(float progress) override;

  Color3B color_;
  RefPtr<LayerColor> veil_;
  bool isSwapped_ = false;
};

}  // namespace engine
