// TintTo: changes the node's colour from its colour when the action starts to a target.
#pragma once

#include "engine/actions/action_interval.h"
#include "engine/base/color.h"

namespace engine {

class TintTo : public ActionInterval {
 public:
  static TintTo* create(float duration, const Color3B& color);
  static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);

  TintTo* clone() const override;

  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  TintTo() = default;
  bool initWithColor(float duration, const Color3B& color);

  Color3B to_;
  Color3B from_;
};

}  // namespace engine
