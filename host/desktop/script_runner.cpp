// Timing of the script commands: a wait lets its frames pass; a tap lifts its finger one frame
// after pressing it; a drag presses, moves once a frame and lifts with the last move.
#include "host/desktop/script_runner.h"

#include <algorithm>
#include <cmath>

ScriptRunner::ScriptRunner(const PlayerScript& script, ScriptActions* actions)
    : script_(script), actions_(actions) {}

long ScriptRunner::framesFor(double seconds) {
  if (seconds <= 0.0) return 0;
  // A little slack so that 0.5 s is 30 frames, not 31 through rounding.
  return static_cast<long>(std::ceil(seconds / kFrameSeconds - 1e-6));
}

bool ScriptRunner::advance() {
  if (busy_ && resume()) return true;
  while (next_ < script_.commands.size()) {
    const ScriptCommand& command = script_.commands[next_++];
    if (start(command)) return true;
  }
  return false;
}

bool ScriptRunner::start(const ScriptCommand& command) {
  current_ = &command;
  framesDone_ = 0;
  framesNeeded_ = 0;
  switch (command.kind) {
    case ScriptCommand::Kind::Wait:
      framesNeeded_ = framesFor(command.seconds);
      break;
    case ScriptCommand::Kind::Tap:
      actions_->touchDown(command.finger, command.from);
      framesNeeded_ = 1;
      break;
    case ScriptCommand::Kind::Drag:
      actions_->touchDown(command.finger, command.from);
      framesNeeded_ = std::max(1L, framesFor(command.seconds));
      break;
    case ScriptCommand::Kind::Down:
      actions_->touchDown(command.finger, command.from);
      break;
    case ScriptCommand::Kind::Move:
      actions_->touchMove(command.finger, command.from);
      break;
    case ScriptCommand::Kind::Up:
      actions_->touchUp(command.finger, command.from);
      break;
    case ScriptCommand::Kind::Key:
      actions_->key(command.text);
      break;
    case ScriptCommand::Kind::Background:
      actions_->enterBackground();
      break;
    case ScriptCommand::Kind::Foreground:
      actions_->enterForeground();
      break;
    case ScriptCommand::Kind::Screenshot:
      actions_->screenshot(command.text);
      break;
    case ScriptCommand::Kind::Answer:
      actions_->queueAnswer(command.button, command.text);
      break;
  }
  busy_ = framesNeeded_ > 0;
  return busy_;
}

bool ScriptRunner::resume() {
  // One frame has passed since the last call.
  ++framesDone_;
  const ScriptCommand& command = *current_;
  if (command.kind == ScriptCommand::Kind::Drag) {
    float t = static_cast<float>(framesDone_) / static_cast<float>(framesNeeded_);
    engine::Vec2 at =
        framesDone_ >= framesNeeded_ ? command.to : engine::Vec2::lerp(command.from, command.to, t);
    actions_->touchMove(command.finger, at);
    if (framesDone_ >= framesNeeded_) actions_->touchUp(command.finger, command.to);
  } else if (command.kind == ScriptCommand::Kind::Tap) {
    actions_->touchUp(command.finger, command.from);
  }
  busy_ = framesDone_ < framesNeeded_;
  return busy_;
}
