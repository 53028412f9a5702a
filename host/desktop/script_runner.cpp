// Timing of the script commands: a wait lets its frames pass; a tap lifts its finger one frame
// after pressing it; a drag presses, moves once a frame and lifts with the last move; a
// wait-for looks before any frame passes and again after each one until it holds or times out.
#include "host/desktop/script_runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/desktop/script_text.h"

namespace {

using Check = ScriptCommand::Check;
using Kind = ScriptCommand::Kind;
using script_text::number;

std::string at(engine::Vec2 point) {
  return "(" + number(point.x) + ", " + number(point.y) + ")";
}

std::string hexColour(engine::Color4B c) {
  // Room for the hash, two digits for each of three channels up to 255, and the terminator. Alpha
  // is not printed.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names)
    text += (text.empty() ? "" : ", ") + name;
  return text;
}

}  // namespace

ScriptRunner::ScriptRunner(const PlayerScript& script, ScriptActions* actions)
    : script_(script), actions_(actions) {}

// Rounds up, so a part of a frame costs a whole one: at 60 frames a second 0.51 s is 30.6 frames
// and gives 31. Zero or negative time gives 0, which callers treat as nothing to wait for.
long ScriptRunner::framesFor(double seconds) {
  if (seconds <= 0.0) return 0;
  // A little slack so that 0.5 s is 30 frames, not 31 through rounding.
  return static_cast<long>(std::ceil(seconds / kFrameSeconds - 1e-6));
}

std::string ScriptRunner::failureScreenshotName(const ScriptCommand& command) {
  return "failed-line-" + std::to_string(command.line) + ".png";
}

// Meant to be called once a frame. True means a command still needs frames to pass; false means
// the script has ended or stopped. Commands that need no frame run one after another within a
// single call, and a command that finishes in resume() lets the next one start in that same call.
bool ScriptRunner::advance() {
  if (stopped_) return false;
  if (busy_ && resume()) return true;
  while (!stopped_ && next_ < script_.commands.size()) {
    // next_ moves on before the command starts, so no command is started twice. current_ will
    // point at this element, so the command list must not be changed while the script runs.
    const ScriptCommand& command = script_.commands[next_++];
    if (start(command)) return true;
  }
  return false;
}

// Counts and reports a failure but leaves the script running. A failure that must end it goes
// through stop(), which calls this first.
void ScriptRunner::report(const ScriptCommand& command, const std::string& what) {
  ++failures_;
  actions_->fail(
      script_.name + ": line " + std::to_string(command.line) + ": " + command.source + ": " + what,
      failureScreenshotName(command));
}

void ScriptRunner::stop(const ScriptCommand& command, const std::string& what) {
  report(command, what + "; the script stops here");
  stopped_ = true;
  // With busy_ cleared, resume() tells advance() that nothing is pending, and the loop there then
  // sees stopped_ and returns false.
  busy_ = false;
}

std::string ScriptRunner::describeMissing(const NodeQuery& query) {
  const std::string running = actions_->runningScene();
  std::string text = "no node answers to " + query.text();
  if (!running.empty()) text += " in scene '" + running + "'";
  // Suggestions are sought for the last name of the path only, since that one names the node
  // itself. The path must not be empty here.
  std::vector<std::string> closest = actions_->closestNames(query.path.back());
  text += closest.empty() ? " (the scene has no named nodes)"
                          : " (closest names: " + joined(closest) + ")";
  return text;
}

// Gives the point a touch should use: the plain coordinates, or the node's centre plus the query's
// offset. A missing node stops the whole script, so on false the caller has only to return without
// touching anything.
bool ScriptRunner::place(const ScriptCommand& command, const std::optional<NodeQuery>& node,
                         engine::Vec2 point, engine::Vec2* out) {
  if (!node) {
    *out = point;
    return true;
  }
  std::optional<NodeSighting> seen = actions_->findNode(*node);
  if (!seen) {
    stop(command, describeMissing(*node));
    return false;
  }
  *out = seen->centre + node->offset;
  return true;
}

void ScriptRunner::checkOnScreen(const ScriptCommand& command, engine::Vec2 point) {
  const engine::Rect area = actions_->visibleArea();
  // A visible area without width gives nothing to compare with, so the check is skipped. A point
  // outside only brings a warning; the touch is sent all the same.
  if (area.size.width <= 0.0f || area.containsPoint(point)) return;
  actions_->warn(script_.name + ": line " + std::to_string(command.line) + ": " + command.source +
                 ": " + at(point) + " is outside the visible area " + at(area.origin) + " to " +
                 at({area.getMaxX(), area.getMaxY()}));
}

bool ScriptRunner::start(const ScriptCommand& command) {
  // resume() works on this command in later frames, so the counters below are cleared to keep the
  // previous command's frames from being counted for it.
  current_ = &command;
  framesDone_ = 0;
  framesNeeded_ = 0;
  engine::Vec2 point;
  switch (command.kind) {
    case Kind::Wait:
      framesNeeded_ = framesFor(command.seconds);
      break;
    case Kind::Tap:
      if (!place(command, command.fromNode, command.from, &point)) return false;
      checkOnScreen(command, point);
      // The point is remembered because resume() lifts the finger there. If the node moves during
      // the frame, press and lift still happen at the same place.
      pressFrom_ = point;
      actions_->touchDown(command.finger, point);
      framesNeeded_ = 1;
      break;
    case Kind::Drag:
      // Both ends are found before the finger goes down, so a missing node cannot leave a press
      // behind. They are fixed from then on: the drag does not follow a node that moves. If the
      // first lookup fails, the second is not made, so only one failure is reported.
      if (!place(command, command.fromNode, command.from, &pressFrom_) ||
          !place(command, command.toNode, command.to, &pressTo_))
        return false;
      checkOnScreen(command, pressFrom_);
      checkOnScreen(command, pressTo_);
      actions_->touchDown(command.finger, pressFrom_);
      // The moves and the lift happen in resume(), so even a drag of 0 seconds needs one frame.
      // Without it the finger would stay down.
      framesNeeded_ = std::max(1L, framesFor(command.seconds));
      break;
    case Kind::Down:
      if (!place(command, command.fromNode, command.from, &point)) return false;
      checkOnScreen(command, point);
      // The finger stays down after this command; lifting it is left to a later one in the script.
      actions_->touchDown(command.finger, point);
      break;
    case Kind::Move:
      if (!place(command, command.fromNode, command.from, &point)) return false;
      actions_->touchMove(command.finger, point);
      break;
    case Kind::Up:
      if (!place(command, command.fromNode, command.from, &point)) return false;
      actions_->touchUp(command.finger, point);
      break;
    case Kind::Key:
      actions_->key(command.text);
      break;
    case Kind::Background:
      actions_->enterBackground();
      break;
    case Kind::Foreground:
      actions_->enterForeground();
      break;
    case Kind::Screenshot:
      actions_->screenshot(command.text);
      break;
    case Kind::Answer:
      actions_->queueAnswer(command.button, command.text);
      break;
    case Kind::Dump:
      actions_->dump(command.text);
      break;
    case Kind::WaitFor: {
      // Each wait starts its own stillness count, so frames seen by an earlier wait do not shorten
      // this one.
      lastCentre_.reset();
      stillFrames_ = 0;
      // A condition that already holds leaves framesNeeded_ at 0, and the script goes on without
      // losing a frame.
      if (evaluate(command).state == Verdict::State::Pass) break;
      framesNeeded_ = framesFor(command.seconds);
      break;
    }
    case Kind::Expect: {
      Verdict verdict = evaluate(command);
      if (verdict.state == Verdict::State::NextFrame) {
        // The pixel could not be read yet, so the same check is repeated in resume() for up to
        // kPixelFrames frames.
        framesNeeded_ = kPixelFrames;
      } else if (verdict.state == Verdict::State::Fail) {
        // A failed expectation is reported and the script carries on, whereas a wait-for that
        // times out stops it.
        report(command, "expected " + verdict.expected + "; found " + verdict.found);
      }
      break;
    }
  }
  busy_ = framesNeeded_ > 0;
  return busy_;
}

bool ScriptRunner::resume() {
  // One frame has passed since the last call.
  ++framesDone_;
  const ScriptCommand& command = *current_;
  // Worked out before the switch because the cases depend on it: a wait-for uses it to tell that
  // time is up, and both checks may clear it to finish early.
  busy_ = framesDone_ < framesNeeded_;
  switch (command.kind) {
    case Kind::Drag: {
      // Over 3 frames the finger moves to 1/3, then 2/3 of the way, then to the end. The last step
      // uses pressTo_ itself, so rounding in the division cannot leave the finger short, and the
      // lift follows in the same frame.
      float t = static_cast<float>(framesDone_) / static_cast<float>(framesNeeded_);
      engine::Vec2 point =
          framesDone_ >= framesNeeded_ ? pressTo_ : engine::Vec2::lerp(pressFrom_, pressTo_, t);
      actions_->touchMove(command.finger, point);
      if (framesDone_ >= framesNeeded_) actions_->touchUp(command.finger, pressTo_);
      break;
    }
    case Kind::Tap:
      actions_->touchUp(command.finger, pressFrom_);
      break;
    case Kind::WaitFor: {
      // The check comes before the time limit is considered, so a condition that first holds on
      // the very last frame still passes.
      Verdict verdict = evaluate(command);
      if (verdict.state == Verdict::State::Pass) {
        busy_ = false;
      } else if (!busy_) {
        stop(command, "gave up after " + number(command.seconds) + " s waiting for " +
                          verdict.expected + "; found " + verdict.found);
      }
      break;
    }
    case Kind::Expect: {
      Verdict verdict = evaluate(command);
      // Only an unreadable pixel with frames left keeps the command alive. A pass or a fail
      // settles it at once, and running out of frames is reported as a failure of its own.
      if (verdict.state == Verdict::State::NextFrame && busy_) break;
      busy_ = false;
      if (verdict.state == Verdict::State::NextFrame) {
        report(command, "expected " + verdict.expected + "; found no frame to read");
      } else if (verdict.state == Verdict::State::Fail) {
        report(command, "expected " + verdict.expected + "; found " + verdict.found);
      }
      break;
    }
    default:
      break;
  }
  return busy_;
}

ScriptRunner::Verdict ScriptRunner::evaluate(const ScriptCommand& command) {
  Verdict verdict;
  // Returns a copy of the verdict, so expected and found must be filled in before this is called.
  auto decide = [&verdict](bool pass) {
    verdict.state = pass ? Verdict::State::Pass : Verdict::State::Fail;
    return verdict;
  };
  switch (command.check) {
    case Check::Shown:
    case Check::Hidden:
    case Check::Gone:
    case Check::Still:
    case Check::Near:
      return evaluateNode(command);
    case Check::Scene: {
      const bool pass = actions_->isRunningScene(command.text);
      // The name serves the message only; whether the check passes was decided by isRunningScene.
      // An empty name is described as a change between scenes.
      const std::string running = actions_->runningScene();
      verdict.expected = "scene '" + command.text + "'";
      verdict.found = running.empty() ? "a change between scenes" : "scene '" + running + "'";
      return decide(pass);
    }
    case Check::Idle: {
      // An empty reason means idle; otherwise the reason itself becomes the text of what was
      // found.
      std::string busy = actions_->whyBusy();
      verdict.expected = "the game idle";
      verdict.found = busy;
      return decide(busy.empty());
    }
    case Check::Pixel: {
      engine::Vec2 point = command.from;
      if (command.fromNode) {
        std::optional<NodeSighting> seen = actions_->findNode(*command.fromNode);
        // At this stage the target can be described only by its query. Once the node is found, the
        // text is replaced below by one with the actual point and the tolerance.
        verdict.expected =
            "the colour " + hexColour(command.color) + " at " + command.fromNode->text();
        if (!seen) {
          verdict.found = describeMissing(*command.fromNode);
          return decide(false);
        }
        point = seen->centre + command.fromNode->offset;
      }
      verdict.expected = "the colour " + hexColour(command.color) + " (within " +
                         std::to_string(command.tolerance) + ") at " + at(point);
      engine::Color4B colour;
      std::string why;
      switch (actions_->readPixel(point, &colour, &why)) {
        case PixelReading::NextFrame:
          verdict.state = Verdict::State::NextFrame;
          return verdict;
        case PixelReading::Unavailable:
          verdict.found = why;
          return decide(false);
        case PixelReading::Read:
          break;
      }
      // Each channel is compared on its own and the limit is included: with a tolerance of 8, 120
      // matches 128 but 119 does not. Alpha plays no part.
      auto close = [&command](int a, int b) { return std::abs(a - b) <= command.tolerance; };
      verdict.found = hexColour(colour);
      return decide(close(colour.r, command.color.r) && close(colour.g, command.color.g) &&
                    close(colour.b, command.color.b));
    }
    case Check::Store: {
      std::optional<std::string> stored = actions_->storedValue(command.text);
      verdict.expected = "'" + command.value + "' stored under '" + command.text + "'";
      verdict.found = stored ? "'" + *stored + "'" : "no value under that key";
      // A missing key is not the same as an empty value: expecting "" still fails when nothing is
      // stored.
      return decide(stored && *stored == command.value);
    }
    case Check::Log:
    case Check::NoLog: {
      std::optional<std::string> line = actions_->loggedLine(command.text);
      bool wanted = command.check == Check::Log;
      verdict.expected =
          std::string(wanted ? "a" : "no") + " log line holding '" + command.text + "'";
      verdict.found = line ? "'" + *line + "'" : "none";
      // One comparison serves both checks. Log wants a line and passes when there is one; NoLog
      // wants none, so no line makes both sides false and passes.
      return decide(line.has_value() == wanted);
    }
  }
  return verdict;
}

ScriptRunner::Verdict ScriptRunner::evaluateNode(const ScriptCommand& command) {
  Verdict verdict;
  // These checks are about a node, so the command must carry fromNode; it is dereferenced without
  // a test.
  const NodeQuery& query = *command.fromNode;
  std::optional<NodeSighting> seen = actions_->findNode(query);
  const std::string where = seen ? " at " + at(seen->centre) : std::string();
  const std::string state = seen ? (seen->shown ? "visible" : "hidden") + where : "";
  bool pass = false;
  switch (command.check) {
    case Check::Shown:
      verdict.expected = query.text() + " visible";
      pass = seen && seen->shown;
      break;
    case Check::Hidden:
      verdict.expected = query.text() + " hidden";
      // The node has to exist to count as hidden. One that is not in the scene fails this check
      // and passes Gone instead.
      pass = seen && !seen->shown;
      break;
    case Check::Gone:
      verdict.expected = query.text() + " gone";
      pass = !seen;
      break;
    case Check::Still:
      verdict.expected = query.text() + " still for " + number(PlayerScript::kStillSeconds) + " s";
      if (!seen) {
        lastCentre_.reset();
        stillFrames_ = 0;
      } else {
        // Counts frames in a row in which the centre moved less than 0.01 points from the frame
        // before. Centres at x 10, 10, 10, 12, 12 give 0, 1, 2, 0, 1: the first sighting has
        // nothing to compare with and any jump starts over, as does losing the node. The count is
        // right only if this runs once a frame, as resume() does for a wait-for.
        stillFrames_ =
            lastCentre_ && (seen->centre - *lastCentre_).length() < 0.01f ? stillFrames_ + 1 : 0;
        lastCentre_ = seen->centre;
      }
      pass = seen && stillFrames_ >= framesFor(PlayerScript::kStillSeconds);
      verdict.found = seen ? "it moving" + where : describeMissing(query);
      verdict.state = pass ? Verdict::State::Pass : Verdict::State::Fail;
      return verdict;
    case Check::Near: {
      verdict.expected =
          query.text() + " within " + number(command.radius) + " of " + at(command.to);
      // Without a node there is no distance to measure; the shared ending below then fails the
      // check and names the closest matches.
      if (!seen) break;
      // Straight-line distance from the node's centre, limit included: a centre at (103, 104) is 5
      // points from (100, 100) and passes with a radius of 5.
      float distance = (seen->centre - command.to).length();
      pass = distance <= command.radius;
      verdict.found = "it" + where + ", " + number(distance) + " points away";
      verdict.state = pass ? Verdict::State::Pass : Verdict::State::Fail;
      return verdict;
    }
    default:
      break;
  }
  verdict.found = seen ? "it " + state : describeMissing(query);
  verdict.state = pass ? Verdict::State::Pass : Verdict::State::Fail;
  return verdict;
}
