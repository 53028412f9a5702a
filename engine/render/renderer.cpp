// The command queue, its sorting and batching, and the GL state it draws with.
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/platform/director.h"
#include "engine/render/gl.h"
#include "engine/render/gl_program_cache.h"
#include "engine/render/gl_program_state.h"
#include "engine/render/image.h"
#include "engine/render/screenshot.h"
#include "engine/render/texture2d.h"
#include "engine/scene/window_metrics.h"

namespace engine {

namespace {
// Scene code queues small commands, and a later pass turns them into GL calls. Submitted triangles
// are moved to world space and written into the queued frame's shared arrays; renderQueue swaps
// that frame with the running one, and runQueue sorts each queue by z and merges neighbouring
// triangles that share texture, program state and blend function into one batch for drawBatch.
// Changes of target, scissor, stencil or blend equation draw the pending batch first, so earlier
// triangles keep the state they were queued under. Targets form a stack, and each carries its own
// scissors and stencil layers. Drawing needs a successful initGL, and groups must be closed before
// render().
bool g_glReady = false;
// Zero is a valid GL name meaning "nothing bound", so the caches use this value instead to make
// the next comparison fail and the bind reach GL.
constexpr uint32_t kUnknownBinding = 0xFFFFFFFFu;

GLenum toGL(BlendEquation equation) {
  switch (equation) {
    case BlendEquation::Add:
      return GL_FUNC_ADD;
    case BlendEquation::Subtract:
      return GL_FUNC_SUBTRACT;
    case BlendEquation::ReverseSubtract:
      return GL_FUNC_REVERSE_SUBTRACT;
  }
  // Any other value falls back to plain addition, the equation renderQueue also starts and ends
  // with.
  return GL_FUNC_ADD;
}

Mat4 projectionFor(Projection projection, Size design) {
  // A design without size would give a division by zero in the aspect ratio and a degenerate
  // projection, so each such side counts as 1.
  float w = design.width > 0.0f ? design.width : 1.0f;
  float h = design.height > 0.0f ? design.height : 1.0f;
  if (projection == Projection::ThreeD) {
    // The eye stands where a 60-degree field of view sees exactly the design area.
    float zEye = h / 1.1566f;
    // For a design height of 640 the eye stands at about z = 553 and the far plane lies about 873
    // from it, so content may recede about 320 behind z = 0 before it is cut.
    Mat4 p = Mat4::perspective(60.0f, w / h, 10.0f, zEye + h / 2.0f);
    Mat4 v = Mat4::lookAt({w / 2.0f, h / 2.0f, zEye}, {w / 2.0f, h / 2.0f, 0.0f}, {0, 1, 0});
    return p * v;
  }
  // One unit is one design point, with the origin at the lower left. Depth beyond 1024 either side
  // of zero is clipped.
  return Mat4::orthographic(0.0f, w, 0.0f, h, -1024.0f, 1024.0f);
}

// Moves vertices to world space. A 2D node's transform is affine: four multiplications a
// vertex; a node turned in 3D (the orbit action, 3D sprites) takes the whole matrix.
void transformVertices(const Vertex* src, size_t count, const Mat4& modelView, Vertex* dst) {
  // The matrix is stored column by column, so elements 12 and 13 hold the x and y translation.
  const float* m = modelView.m.data();
  if (modelView.isAffine2D()) {
    const float a = m[0], b = m[1], c = m[4], d = m[5], tx = m[12], ty = m[13];
    for (size_t i = 0; i < count; ++i) {
      const Vertex& v = src[i];
      // The z value passes through unchanged here. With a = 2, c = 0 and tx = 10, an x of 3
      // becomes 16.
      dst[i].position = {a * v.position.x + c * v.position.y + tx,
                         b * v.position.x + d * v.position.y + ty, v.position.z};
      dst[i].color = v.color;
      dst[i].texCoord = v.texCoord;
    }
    return;
  }
  for (size_t i = 0; i < count; ++i) {
    const Vertex& v = src[i];
    float x = v.position.x, y = v.position.y, z = v.position.z;
    // The fourth row is not computed, because a vertex position has three components: perspective
    // has to come from the target's projection, not from modelView.
    dst[i].position = {m[0] * x + m[4] * y + m[8] * z + m[12],
                       m[1] * x + m[5] * y + m[9] * z + m[13],
                       m[2] * x + m[6] * y + m[10] * z + m[14]};
    dst[i].color = v.color;
    dst[i].texCoord = v.texCoord;
  }
}

// Stands in when a material names no program state. Vertices are already in world space when they
// reach GL, so the program needs no model-view matrix.
GLProgramState* defaultState() {
  return GLProgramState::getOrCreateWithGLProgramName(GLProgram::kPositionTextureColorNoMVP);
}
}  // namespace

Renderer& Renderer::shared() {
  // Lives for the process: nodes may still be released during static destruction.
  static Renderer* renderer = new Renderer;
  return *renderer;
}

// True from a successful initGL until releaseGL.
bool Renderer::isGLReady() {
  return g_glReady;
}

// Both frames must hold at least queue 0 before use, since queueing and runQueue(0) index it
// without a check; recycle creates it.
Renderer::Renderer() {
  recycle(running_);
  clearQueue();
}

Renderer::~Renderer() = default;

bool Renderer::initGL() {
  // glGetString gives null when no context is current, so this is tested before any GL object is
  // made.
  if (glGetString(GL_VERSION) == nullptr) {
    logError("Renderer: no GL context is current; drawing is off");
    return false;
  }
  // Buffers are made only while their names are zero, so a repeated initGL keeps the existing
  // ones.
  if (vertexBuffer_ == 0) glGenBuffers(1, &vertexBuffer_);
  if (indexBuffer_ == 0) glGenBuffers(1, &indexBuffer_);
  g_glReady = true;
  invalidateStateCache();
  return true;
}

void Renderer::releaseGL() {
  // The names are forgotten without glDeleteBuffers, as the objects belong to a context that is
  // going away. A later initGL sees zero and makes new buffers.
  vertexBuffer_ = indexBuffer_ = 0;
  g_glReady = false;
  GLProgramCache::shared().resetGLObjects();
  // Queued triangles carry texture names of the old context and must not be drawn in a new one.
  clearQueue();
}

void Renderer::recycle(Frame& frame) {
  // Every queue reports, used or not, so that one busy frame's groups do not hold memory.
  for (Queue& queue : frame.queues)
    engine::recycle(queue.commands, queue.watch);
  // Zero, or a count no smaller than the present one, leaves the list of queues at its size; a
  // smaller count trims queues left over from a busier frame.
  size_t keepQueues = frame.queuesWatch.frameEnded(frame.queuesUsed, frame.queues.size());
  if (keepQueues != 0 && keepQueues < frame.queues.size()) frame.queues.resize(keepQueues);
  // Queue 0 is the root that every pass starts from, so it must exist and counts as used even in
  // an empty frame.
  if (frame.queues.empty()) frame.queues.emplace_back();
  frame.queuesUsed = 1;
  frame.vertices.recycle(frame.verticesWatch);
  frame.indices.recycle(frame.indicesWatch);
  frame.states.clear();
  // Destroys the callbacks together with whatever they captured, so captured objects stay alive
  // until their frame has been drawn or dropped.
  frame.customs.clear();
  frame.rects.clear();
}

void Renderer::clearQueue() {
  recycle(frame_);
  // The stack restarts with a single entry, index 0, so commands go to the root queue.
  queueStack_.assign(1, 0);
}

// A group counts as one command in its parent plus the commands inside it. Spare queues past
// queuesUsed are left out.
size_t Renderer::getQueuedCommandCount() const {
  size_t n = 0;
  for (size_t i = 0; i < frame_.queuesUsed; ++i)
    n += frame_.queues[i].commands.size();
  return n;
}

// ---------------------------------------------------------------- queueing

Renderer::Command& Renderer::pushCommand(float z, CommandType type) {
  auto& queue = currentQueue();
  // The returned reference holds until this queue grows again, so callers fill in the command
  // before they push another.
  queue.emplace_back();
  Command& c = queue.back();
  c.z = z;
  c.type = type;
  return c;
}

// Compares with the last entry alone, so states A, B, A take indices 0, 1 and 2. The duplicate
// does no harm, because batching compares the state pointers and not their indices.
uint32_t Renderer::internState(GLProgramState* state) {
  if (state == nullptr) state = defaultState();
  auto& states = frame_.states;
  if (states.empty() || states.back().get() != state) states.emplace_back(state);
  return static_cast<uint32_t>(states.size() - 1);
}

// Makes room for vertices and indices in the frame's arrays and either extends the queue's last
// command or starts a new one. The result is the number the caller must add to its indices, which
// count from the command's first vertex.
uint16_t Renderer::reserveTriangles(float z, const Material& material, size_t vertexCount,
                                    size_t indexCount, Vertex** vertices, uint16_t** indices) {
  Texture2D* texture =
      material.texture != nullptr ? material.texture : Texture2D::getWhiteTexture();
  // The command records the GL name and takes no reference to the texture, so the texture must
  // keep that GL object until the frame is drawn.
  const uint32_t name = texture->getName();
  GLProgramState* state = material.programState != nullptr ? material.programState : defaultState();
  // Both positions are read before the appends, which move the ends of the arrays.
  const auto firstVertex = static_cast<uint32_t>(frame_.vertices.size());
  const auto firstIndex = static_cast<uint32_t>(frame_.indices.size());
  *vertices = frame_.vertices.append(vertexCount);
  *indices = frame_.indices.append(indexCount);
  std::vector<Command>& queue = currentQueue();
  if (!queue.empty()) {
    Command& last = queue.back();
    // Everything drawBatch sets once per draw must match, and so must z, or sorting could not
    // place the two parts separately. The new data also has to follow directly on the old, so that
    // one range covers both.
    if (last.type == CommandType::Triangles && last.z == z && last.texture == name &&
        frame_.states[last.state].get() == state && last.blendFunc == material.blendFunc &&
        last.firstVertex + last.vertexCount == firstVertex &&
        last.firstIndex + last.indexCount == firstIndex &&
        last.vertexCount + vertexCount <= kMaxVerticesPerSubmission) {
      // If the last command has 4 vertices and 6 indices, another quad gets base 4 and the command
      // grows to 8 and 12.
      auto base = static_cast<uint16_t>(last.vertexCount);
      last.vertexCount += static_cast<uint32_t>(vertexCount);
      last.indexCount += static_cast<uint32_t>(indexCount);
      return base;
    }
  }
  Command& c = pushCommand(z, CommandType::Triangles);
  c.texture = name;
  c.state = internState(state);
  c.blendFunc = material.blendFunc;
  c.firstVertex = firstVertex;
  c.vertexCount = static_cast<uint32_t>(vertexCount);
  c.firstIndex = firstIndex;
  c.indexCount = static_cast<uint32_t>(indexCount);
  // A new command starts its own numbering, so its indices need no offset.
  return 0;
}

void Renderer::addTriangles(float globalZOrder, const Material& material,
                            const Triangles& triangles, const Mat4& modelView) {
  if (triangles.vertices == nullptr || triangles.indices == nullptr || triangles.vertexCount == 0 ||
      triangles.indexCount == 0)
    return;
  if (triangles.vertexCount > kMaxVerticesPerSubmission) {
    logWarningOnce("renderer-too-many-vertices",
                   "Renderer: a submission of %zu vertices is refused (at most %zu)",
                   triangles.vertexCount, kMaxVerticesPerSubmission);
    return;
  }
  // Indices are checked before anything is reserved: one past the end would make GL read foreign
  // vertices, and refusing here leaves the frame's arrays untouched.
  for (size_t i = 0; i < triangles.indexCount; ++i) {
    if (triangles.indices[i] >= triangles.vertexCount) {
      logWarningOnce("renderer-bad-index",
                     "Renderer: a submission with index %u past its %zu vertices is refused",
                     static_cast<unsigned>(triangles.indices[i]), triangles.vertexCount);
      return;
    }
  }
  Vertex* vertices = nullptr;
  uint16_t* indices = nullptr;
  const uint16_t base = reserveTriangles(globalZOrder, material, triangles.vertexCount,
                                         triangles.indexCount, &vertices, &indices);
  transformVertices(triangles.vertices, triangles.vertexCount, modelView, vertices);
  // With base 4, indices 0, 1, 2 are stored as 4, 5, 6.
  for (size_t i = 0; i < triangles.indexCount; ++i)
    indices[i] = static_cast<uint16_t>(base + triangles.indices[i]);
}

void Renderer::addQuads(float globalZOrder, const Material& material, const Quad* quads,
                        size_t count, const Mat4& modelView) {
  if (quads == nullptr || count == 0) return;
  if (count * 4 > kMaxVerticesPerSubmission) {
    // Split long runs so that each submission keeps 16-bit indices.
    size_t perRun = kMaxVerticesPerSubmission / 4;
    // Each run is within the limit, so the recursion goes one level deep. The last run takes the
    // remainder, and the runs keep the order of the quads.
    for (size_t start = 0; start < count; start += perRun)
      addQuads(globalZOrder, material, quads + start, std::min(perRun, count - start), modelView);
    return;
  }
  Vertex* vertices = nullptr;
  uint16_t* indices = nullptr;
  const uint16_t base =
      reserveTriangles(globalZOrder, material, count * 4, count * 6, &vertices, &indices);
  // Reading quads as plain vertices relies on Quad being exactly four consecutive Vertex values in
  // the order tl, bl, tr, br, the order the indices below assume.
  transformVertices(reinterpret_cast<const Vertex*>(quads), count * 4, modelView, vertices);
  for (size_t q = 0; q < count; ++q) {
    // For the second quad of a submission with base 4, b is 8 and the six indices are 8, 9, 10,
    // 10, 9, 11.
    auto b = static_cast<uint16_t>(base + q * 4);
    uint16_t* i = indices + q * 6;
    // tl, bl, tr and tr, bl, br
    i[0] = b;
    i[1] = static_cast<uint16_t>(b + 1);
    i[2] = static_cast<uint16_t>(b + 2);
    i[3] = static_cast<uint16_t>(b + 2);
    i[4] = static_cast<uint16_t>(b + 1);
    i[5] = static_cast<uint16_t>(b + 3);
  }
}

void Renderer::addCustomCommand(float globalZOrder, CustomCallback callback) {
  // Calling an empty std::function would throw in the middle of drawing, so it is not queued.
  if (!callback) return;
  Command& c = pushCommand(globalZOrder, CommandType::Custom);
  // The payload is the callback's place in the list, read before the callback is added: the first
  // of a frame gets 0.
  c.payload = static_cast<uint32_t>(frame_.customs.size());
  frame_.customs.push_back(std::move(callback));
}

// The group takes its place in the parent queue by its own z, and its contents are sorted among
// themselves. A command with z = -5 inside a group at z = 0 therefore still draws after a parent
// command at z = -1.
void Renderer::pushGroup(float globalZOrder) {
  auto index = static_cast<uint32_t>(frame_.queuesUsed);
  // The payload is written before the list of queues can grow, since growing it could leave the
  // returned reference dangling.
  pushCommand(globalZOrder, CommandType::Group).payload = index;
  if (frame_.queues.size() <= index) frame_.queues.emplace_back();
  ++frame_.queuesUsed;
  queueStack_.push_back(index);
}

void Renderer::popGroup() {
  // The root entry must stay, as queueing goes to whatever queue is on top.
  if (queueStack_.size() <= 1) {
    logWarningOnce("renderer-pop-group", "Renderer: popGroup without an open group is ignored");
    return;
  }
  queueStack_.pop_back();
}

// Begin and end are sorted by z like other commands, so they need the same z as the content
// between them. The rectangle stays in design points until it runs, when the current target
// decides its pixels.
void Renderer::addScissorBegin(float globalZOrder, const Rect& worldRect) {
  Command& c = pushCommand(globalZOrder, CommandType::ScissorBegin);
  c.payload = static_cast<uint32_t>(frame_.rects.size());
  frame_.rects.push_back(worldRect);
}

void Renderer::addScissorEnd(float globalZOrder) {
  pushCommand(globalZOrder, CommandType::ScissorEnd);
}

// The equation holds for everything drawn after it until another such command or the end of the
// pass, so a caller restores Add itself.
void Renderer::addBlendEquation(float globalZOrder, BlendEquation equation) {
  pushCommand(globalZOrder, CommandType::BlendEquation).equation = equation;
}

// ---------------------------------------------------------------- drawing

Renderer::Target Renderer::mainTarget() const {
  Target t;
  // The framebuffer is asked from GL and not taken as 0, because some platforms present from a
  // framebuffer object of their own. It must be the bound one when a pass starts.
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  t.framebuffer = static_cast<uint32_t>(bound);
  Size design = windowMetrics().winSize;
  View* view = Director::getInstance()->getView();
  t.viewport = view != nullptr ? view->getViewPortRect() : Rect{{0, 0}, design};
  // A 960 x 640 design in a 1920 x 1280 viewport gives a scale of 2 both ways. Without a design
  // size the default scale stays and nothing is divided by zero.
  if (design.width > 0.0f && design.height > 0.0f)
    t.pixelScale = {t.viewport.size.width / design.width, t.viewport.size.height / design.height};
  t.pixelOffset = t.viewport.origin;
  t.projection = projectionFor(Director::getInstance()->getProjection(), design);
  return t;
}

void Renderer::renderFrame() {
  View* view = Director::getInstance()->getView();
  // The queue is dropped when it cannot be drawn, or commands would pile up frame after frame.
  if (!g_glReady || view == nullptr || !view->isOpenGLReady()) {
    clearQueue();
    return;
  }
  // Time advances only for frames that get past the check above, so it stands still while there is
  // no usable view.
  timeSeconds_ += Director::getInstance()->getDeltaTime();
  if (queueStack_.size() > 1) {
    logWarningOnce("renderer-group-left-open",
                   "Renderer: a group was left open at the end of a frame; it is closed");
    // renderQueue refuses to draw while a group is open, so a forgotten one would cost the whole
    // frame. Its contents are kept and drawn.
    queueStack_.resize(1);
  }
  renderQueue(true);
  if (!captures_.empty()) {
    // The list is moved out before the callbacks run, so one that calls captureNextFrame again is
    // served by the next frame and does not disturb this loop.
    auto captures = std::move(captures_);
    captures_.clear();
    Size frame = view->getFrameSize();
    RefPtr<Image> image =
        readFramebufferPixels(0, 0, static_cast<int>(frame.width), static_cast<int>(frame.height));
    // All callbacks share one image, owned by the local reference above. One that needs it after
    // returning must take a reference of its own.
    for (auto& done : captures)
      done(image.get());
  }
  // The counters also hold what render() drew earlier in the frame, as they are reset here and not
  // at each pass.
  lastFrameDrawCalls_ = drawCalls_;
  lastFrameVertices_ = drawnVertices_;
  drawCalls_ = drawnVertices_ = 0;
  frameCleared_ = false;
}

// The request waits for the next renderFrame that really draws; a frame skipped for want of a view
// leaves it in the list.
void Renderer::captureNextFrame(std::function<void(Image* frame)> done) {
  if (done) captures_.push_back(std::move(done));
}

// Passing false leaves the main picture uncleared at the start. If a batch does reach it,
// drawBatch clears it first.
void Renderer::render() {
  renderQueue(false);
}

void Renderer::clearMainTarget() {
  // glClear obeys the scissor test and the write masks, so they are opened first; otherwise part
  // of the old picture, depth or stencil would survive.
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
  glClearDepthf(1.0f);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  frameCleared_ = true;
  // The clear can come in the middle of a pass, when the current target's scissor and stencil test
  // have to be put back.
  if (!targets_.empty()) {
    applyScissor();
    applyStencil();
  }
  // A stencil shape is drawn with colour writes off, and the clear has just turned them on.
  if (!colorWritesOn_) glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
}

void Renderer::renderQueue(bool isFrame) {
  // A custom command that calls render() ends up here. What it queued stays in frame_ for the next
  // pass, so the running arrays are not swapped while in use.
  if (isRunning_) return;
  if (queueStack_.size() > 1) {
    logWarningOnce("renderer-render-in-group",
                   "Renderer: render while a group is open is put off to the frame's end");
    return;
  }
  if (!g_glReady) {
    clearQueue();
    return;
  }
  isRunning_ = true;
  if (View* view = Director::getInstance()->getView(); view != nullptr && view->isOpenGLReady())
    view->makeCurrent();
  // The frame being drawn takes the queued one's place; the one drawn last time (emptied
  // since, its memory kept) takes what is queued while this one draws.
  std::swap(running_, frame_);
  queueStack_.assign(1, 0);

  targets_.clear();
  // mainTarget reads the framebuffer that is bound now, so it has to come before anything binds
  // another.
  targets_.push_back(mainTarget());
  applyTarget(targets_.back());  // no scissor or stencil yet: both tests go off
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  colorWritesOn_ = true;
  // A frame is cleared even when nothing is queued, so that an empty scene shows the clear colour.
  // A clear already made during this frame is not repeated, which would wipe what was drawn since.
  if (isFrame && !frameCleared_) clearMainTarget();
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Other code may have bound programs or textures since the last pass, so nothing remembered from
  // it can be relied on.
  invalidateStateCache();
  override_ = nullptr;

  runQueue(0);
  // runQueue draws a batch when something forces it to, so the last one is usually still pending.
  drawBatch();

  if (targets_.size() > 1) {
    logWarningOnce("renderer-unbalanced-target",
                   "Renderer: a render target was left open; it is closed at the end of drawing");
    while (targets_.size() > 1)
      popRenderTarget();
  }
  // GL is left without clipping and with colour writes on, so that a target's leftover state does
  // not reach whatever draws next.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  colorWritesOn_ = true;
  glBlendEquation(GL_FUNC_ADD);
  override_ = nullptr;
  // Callbacks are destroyed while isRunning_ is still true, so a render() from one of their
  // destructors is ignored.
  recycle(running_);
  isRunning_ = false;
}

void Renderer::runQueue(size_t index) {
  // This reference stays valid during callbacks and nested groups, because anything queued
  // meanwhile goes to frame_ and not to running_.
  auto& queue = running_.queues[index].commands;
  auto byZ = [](const Command& a, const Command& b) { return a.z < b.z; };
  // The sort is stable, so commands of equal z keep their submission order, which 2D overlap
  // depends on. Queues already in order skip it.
  if (!std::is_sorted(queue.begin(), queue.end(), byZ))
    std::stable_sort(queue.begin(), queue.end(), byZ);
  for (size_t i = 0; i < queue.size(); ++i) {
    const Command c = queue[i];
    switch (c.type) {
      case CommandType::Triangles:
        appendToBatch(c);
        break;
      case CommandType::Custom:
        // Pending triangles were queued before the callback and must appear beneath what it draws.
        drawBatch();
        running_.customs[c.payload](*this);
        // The callback may have made GL calls of its own, so the remembered bindings could be
        // stale.
        invalidateStateCache();
        break;
      case CommandType::Group:
        // Drawing before and after keeps a batch from running across the group's edges.
        drawBatch();
        runQueue(c.payload);
        drawBatch();
        break;
      case CommandType::ScissorBegin:
        pushScissorPixels(pointsToPixels(running_.rects[c.payload]));
        break;
      case CommandType::ScissorEnd:
        popScissor();
        break;
      case CommandType::BlendEquation:
        setBlendEquation(c.equation);
        break;
    }
  }
}

void Renderer::appendToBatch(const Command& c) {
  GLProgramState* state = running_.states[c.state].get();
  // A draw call has one texture, one program state and one blend function, and its 16-bit indices
  // limit its vertices. When one of these does not fit, the batch is drawn and the command starts
  // a new one.
  if (batchIndexCount_ > 0 &&
      (c.texture != batchTexture_ || state != batchState_ || !(c.blendFunc == batchBlend_) ||
       batchVertexCount_ + c.vertexCount > kMaxVerticesPerSubmission))
    drawBatch();
  uint16_t* indices = running_.indices.data() + c.firstIndex;
  // The first command is just remembered as ranges in the running arrays, so a batch of one is
  // uploaded without a copy.
  if (batchIndexCount_ == 0) {
    batchTexture_ = c.texture;
    batchState_ = state;
    batchBlend_ = c.blendFunc;
    batchFirstVertex_ = c.firstVertex;
    batchVertexCount_ = c.vertexCount;
    batchFirstIndex_ = c.firstIndex;
    batchIndexCount_ = c.indexCount;
    batchCopied_ = false;
    return;
  }
  // The command's vertices come after the batch's: its indices count from the batch's start.
  const auto base = static_cast<uint16_t>(batchVertexCount_);
  // Commands that differ only in z are typical here. For a batch with vertices 0 to 3, the next
  // command's indices 0, 1, 2 become 4, 5, 6 in place, which is possible because each command runs
  // once.
  if (!batchCopied_ && c.firstVertex == batchFirstVertex_ + batchVertexCount_ &&
      c.firstIndex == batchFirstIndex_ + batchIndexCount_) {
    // It lies right after the batch: rebased where it is, nothing copied.
    for (uint32_t i = 0; i < c.indexCount; ++i)
      indices[i] = static_cast<uint16_t>(indices[i] + base);
  } else {
    // Sorting can bring together commands that lie apart in memory. One draw needs one continuous
    // range, so the batch so far moves to its own arrays and stays there until drawn.
    if (!batchCopied_) {
      const Vertex* from = running_.vertices.data() + batchFirstVertex_;
      const uint16_t* fromIndices = running_.indices.data() + batchFirstIndex_;
      batchVertices_.assign(from, from + batchVertexCount_);
      batchIndices_.assign(fromIndices, fromIndices + batchIndexCount_);
      batchCopied_ = true;
    }
    const Vertex* vertices = running_.vertices.data() + c.firstVertex;
    batchVertices_.insert(batchVertices_.end(), vertices, vertices + c.vertexCount);
    size_t at = batchIndices_.size();
    batchIndices_.resize(at + c.indexCount);
    for (uint32_t i = 0; i < c.indexCount; ++i)
      batchIndices_[at + i] = static_cast<uint16_t>(base + indices[i]);
  }
  // Both counts grow last, since the base and the adjacency test above need the batch's size
  // without this command.
  batchVertexCount_ += c.vertexCount;
  batchIndexCount_ += c.indexCount;
}

// Gives the state itself if its program links, else the default one, else null, on which drawBatch
// drops the batch.
GLProgramState* Renderer::resolveState(GLProgramState* state) {
  if (state != nullptr && state->getGLProgram() != nullptr && state->getGLProgram()->ensureLinked())
    return state;
  GLProgramState* fallback = defaultState();
  if (state != nullptr && state != fallback) {
    const char* name =
        state->getGLProgram() != nullptr ? state->getGLProgram()->getName().c_str() : "(none)";
    // The program's name is part of the key, so each failing program is logged once and not just
    // the first.
    logWarningOnce(std::string("renderer-program-fallback:") + name,
                   "Renderer: program %s cannot be used; drawing with the default program", name);
  }
  if (fallback != nullptr && fallback->getGLProgram()->ensureLinked()) return fallback;
  return nullptr;
}

void Renderer::flush() {
  drawBatch();
}

void Renderer::drawBatch() {
  if (batchIndexCount_ == 0) return;
  // An override wins over the state each batch was queued with.
  GLProgramState* state = resolveState(override_ ? override_.get() : batchState_);
  // The main picture is cleared when its first batch arrives. With more than one target on the
  // stack the batch goes to a texture, and clearing here would wipe that instead.
  if (!frameCleared_ && targets_.size() == 1) clearMainTarget();
  if (state != nullptr) {
    const Vertex* vertices =
        batchCopied_ ? batchVertices_.data() : running_.vertices.data() + batchFirstVertex_;
    const uint16_t* indices =
        batchCopied_ ? batchIndices_.data() : running_.indices.data() + batchFirstIndex_;
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // The buffer is given new contents for each batch instead of being updated in place, so the
    // driver need not wait for earlier draws that still read it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batchVertexCount_ * sizeof(Vertex)),
                 vertices, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(batchIndexCount_ * sizeof(uint16_t)), indices,
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(GLProgram::kAttribPosition);
    glEnableVertexAttribArray(GLProgram::kAttribColor);
    glEnableVertexAttribArray(GLProgram::kAttribTexCoord);
    glVertexAttribPointer(GLProgram::kAttribPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    // GL_TRUE scales the colour bytes to the range 0 to 1, so 255 arrives in the shader as 1.0.
    glVertexAttribPointer(GLProgram::kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glVertexAttribPointer(GLProgram::kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, texCoord)));
    // The vertices are already in world space, so the model-view matrix is the identity.
    state->apply(*this, Mat4::identity());
    // Bound after apply, so that unit 0 ends up with the batch's texture even if the state bound
    // one there.
    bindTexture(0, batchTexture_);
    setBlendFunc(batchBlend_);
    // With an element buffer bound, the null pointer means byte offset 0 in it.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batchIndexCount_), GL_UNSIGNED_SHORT,
                   nullptr);
    ++drawCalls_;
    drawnVertices_ += batchVertexCount_;
  }
  // The batch is emptied even when no program could be used, so it is not tried again with the
  // next one.
  batchVertices_.clear();
  batchIndices_.clear();
  batchVertexCount_ = batchIndexCount_ = 0;
  batchCopied_ = false;
  batchState_ = nullptr;
}

void Renderer::drawTriangles(const Material& material, const Triangles& triangles,
                             const Mat4& modelView) {
  // This draws at once instead of queueing, which needs the target and GL state that exist during
  // a pass.
  if (!isRunning_) {
    logWarningOnce("renderer-draw-outside",
                   "Renderer: drawTriangles outside a custom command is ignored");
    return;
  }
  if (triangles.vertices == nullptr || triangles.indices == nullptr || triangles.vertexCount == 0 ||
      triangles.vertexCount > kMaxVerticesPerSubmission)
    return;
  for (size_t i = 0; i < triangles.indexCount; ++i)
    if (triangles.indices[i] >= triangles.vertexCount) return;
  // Keeps the drawing order, and frees the batch fields and arrays that are filled below.
  drawBatch();
  Texture2D* texture =
      material.texture != nullptr ? material.texture : Texture2D::getWhiteTexture();
  batchTexture_ = texture->getName();
  batchState_ = material.programState != nullptr ? material.programState : defaultState();
  batchBlend_ = material.blendFunc;
  batchVertices_.resize(triangles.vertexCount);
  transformVertices(triangles.vertices, triangles.vertexCount, modelView, batchVertices_.data());
  batchIndices_.assign(triangles.indices, triangles.indices + triangles.indexCount);
  batchVertexCount_ = static_cast<uint32_t>(triangles.vertexCount);
  batchIndexCount_ = static_cast<uint32_t>(triangles.indexCount);
  // Tells drawBatch to read the batch's own arrays and not the running frame's.
  batchCopied_ = true;
  drawBatch();
}

// Pending triangles are drawn under the former override first. Null ends the override, and so does
// the end of the pass.
void Renderer::setProgramStateOverride(GLProgramState* state) {
  drawBatch();
  override_ = state;
}

// ---------------------------------------------------------------- GL state

const Mat4& Renderer::getProjection() const {
  // Before the first pass there is no target and the identity is returned. Afterwards the main
  // target stays on the stack, so its projection can still be read between passes.
  static const Mat4 identity;
  return targets_.empty() ? identity : targets_.back().projection;
}

// Makes the next use of each cached setting reach GL. It is needed after foreign GL calls, since
// the setters skip values they believe are set.
void Renderer::invalidateStateCache() {
  currentProgram_ = kUnknownBinding;
  for (auto& t : boundTextures_)
    t = kUnknownBinding;
  activeUnit_ = -1;
  blendKnown_ = false;
}

void Renderer::useProgram(uint32_t program) {
  if (program == currentProgram_) return;
  glUseProgram(program);
  currentProgram_ = program;
}

void Renderer::bindTexture(int unit, uint32_t texture) {
  // The cache has eight slots, and a unit outside them is ignored.
  if (unit < 0 || unit >= 8) return;
  if (boundTextures_[unit] == texture) return;
  // glBindTexture acts on the active unit, so that is switched first, though only when the binding
  // itself has to change.
  if (activeUnit_ != unit) {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    activeUnit_ = unit;
  }
  glBindTexture(GL_TEXTURE_2D, texture);
  boundTextures_[unit] = texture;
}

void Renderer::setBlendFunc(const BlendFunc& blendFunc) {
  if (blendKnown_ && blendFunc == currentBlend_) return;
  glBlendFunc(blendFunc.src, blendFunc.dst);
  currentBlend_ = blendFunc;
  blendKnown_ = true;
}

void Renderer::setBlendEquation(BlendEquation equation) {
  // The equation is not part of a batch's key, so triangles collected under the old one must go
  // out first.
  drawBatch();
  glBlendEquation(toGL(equation));
}

// ---------------------------------------------------------------- targets, scissor, stencil

void Renderer::applyTarget(const Target& target) {
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  glViewport(static_cast<GLint>(target.viewport.origin.x),
             static_cast<GLint>(target.viewport.origin.y),
             static_cast<GLsizei>(target.viewport.size.width),
             static_cast<GLsizei>(target.viewport.size.height));
  // Scissors and stencil layers belong to the target, so each switch replaces the previous
  // target's with this one's, or turns the tests off.
  applyScissor();
  applyStencil();
}

void Renderer::pushRenderTarget(uint32_t framebuffer, int pixelsWide, int pixelsHigh,
                                const Mat4& projection) {
  drawBatch();
  // A new target starts without scissors or stencil layers, so clipping around it does not cut the
  // picture drawn into it.
  Target t;
  t.framebuffer = framebuffer;
  t.viewport = {0.0f, 0.0f, static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh)};
  t.projection = projection;
  targets_.push_back(std::move(t));
  applyTarget(targets_.back());
}

void Renderer::popRenderTarget() {
  drawBatch();
  // The main target at the bottom has to stay while the pass is running.
  if (targets_.size() <= 1) {
    logWarningOnce("renderer-pop-target", "Renderer: popRenderTarget without a target is ignored");
    return;
  }
  targets_.pop_back();
  applyTarget(targets_.back());
}

uint32_t Renderer::getCurrentFramebuffer() const {
  return targets_.empty() ? 0 : targets_.back().framebuffer;
}

Rect Renderer::pointsToPixels(const Rect& points) const {
  if (targets_.empty()) return points;
  const Target& t = targets_.back();
  // With scale 2 and offset (0, 100), a rectangle at (10, 20) of 30 x 40 points becomes (20, 140)
  // of 60 x 80 pixels.
  return {t.pixelOffset.x + points.origin.x * t.pixelScale.x,
          t.pixelOffset.y + points.origin.y * t.pixelScale.y, points.size.width * t.pixelScale.x,
          points.size.height * t.pixelScale.y};
}

void Renderer::pushScissorPixels(const Rect& pixels) {
  if (targets_.empty()) return;
  drawBatch();
  Target& t = targets_.back();
  Rect box = pixels;
  // A negative or non-finite rectangle becomes an empty one, which hides everything; it is still
  // pushed, so that its end finds a partner.
  if (box.size.width < 0.0f || box.size.height < 0.0f || !std::isfinite(box.origin.x) ||
      !std::isfinite(box.origin.y) || !std::isfinite(box.size.width) ||
      !std::isfinite(box.size.height))
    box = Rect::zero();
  // A nested scissor can only narrow the outer one: 0 to 100 with 50 to 150 inside gives 50 to
  // 100.
  if (!t.scissors.empty()) box = t.scissors.back().intersection(box);
  t.scissors.push_back(box);
  applyScissor();
}

void Renderer::popScissor() {
  if (targets_.empty()) return;
  drawBatch();
  Target& t = targets_.back();
  if (t.scissors.empty()) {
    logWarningOnce("renderer-pop-scissor", "Renderer: a scissor end without a begin is ignored");
    return;
  }
  t.scissors.pop_back();
  applyScissor();
}

bool Renderer::isScissorEnabled() const {
  return !targets_.empty() && !targets_.back().scissors.empty();
}

Rect Renderer::getScissorBox() const {
  return isScissorEnabled() ? targets_.back().scissors.back() : Rect::zero();
}

void Renderer::applyScissor() {
  if (!isScissorEnabled()) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  const Rect& r = targets_.back().scissors.back();
  // The edges are rounded and not the size, so neighbouring boxes meet without a gap or overlap.
  // From 10.4 to 20.6 gives 10 to 21, a width of 11, where rounding the width of 10.2 would give
  // 10.
  auto x0 = std::lround(r.getMinX()), y0 = std::lround(r.getMinY());
  auto x1 = std::lround(r.getMaxX()), y1 = std::lround(r.getMaxY());
  glEnable(GL_SCISSOR_TEST);
  // A negative width or height is a GL error, hence the floor at zero.
  glScissor(static_cast<GLint>(x0), static_cast<GLint>(y0),
            static_cast<GLsizei>(std::max(0L, x1 - x0)),
            static_cast<GLsizei>(std::max(0L, y1 - y0)));
}

// Opens a clipping layer. Triangles drawn until useStencilLayer form its shape, those until
// endStencilLayer are clipped by it, and layers nest by giving each its own stencil bit.
bool Renderer::beginStencilLayer(bool inverted) {
  if (targets_.empty()) return false;
  // Earlier triangles must be drawn before colour writes go off, or they would vanish from the
  // picture.
  drawBatch();
  Target& t = targets_.back();
  StencilLayer outer = t.stencils.empty() ? StencilLayer{} : t.stencils.back();
  int layer = static_cast<int>(t.stencils.size());
  // The stencil shape marks the stencil only; it never reaches the picture.
  colorWritesOn_ = false;
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glDepthMask(GL_FALSE);
  if (layer >= kMaxStencilLayers) {
    logWarningOnce("renderer-stencil-depth",
                   "Renderer: more than %d nested clipping nodes; the inner ones do not clip",
                   kMaxStencilLayers);
    // Past the limit the layer repeats the outer mask and reference, so its content is clipped as
    // its parent's is, and the matching end still has an entry to remove.
    StencilLayer skipped = outer;
    skipped.applied = false;
    t.stencils.push_back(skipped);
    // The shape of a skipped layer must not touch the bits of the layers around it.
    glStencilMask(0);
    return false;
  }
  // The first layer uses bit 1, the second 2, the third 4.
  uint32_t bit = 1u << layer;
  StencilLayer s;
  s.mask = outer.mask | bit;
  // Content must match every layer's bit: set for a normal layer, clear for an inverted one. An
  // inverted layer inside a normal first one gives mask 3 and reference 1.
  s.ref = outer.ref | (inverted ? 0u : bit);
  s.applied = true;
  t.stencils.push_back(s);
  glEnable(GL_STENCIL_TEST);
  // The write mask also limits the glClear below, so this layer's bit is wiped and the outer
  // layers' marks survive.
  glStencilMask(bit);
  glClearStencil(0);
  glClear(GL_STENCIL_BUFFER_BIT);
  // The test fails for every fragment, and the first operation, the one for a failed test, writes
  // the bit. The shape thus marks the stencil without needing to pass any test.
  glStencilFunc(GL_NEVER, static_cast<GLint>(bit), bit);
  glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
  return true;
}

void Renderer::useStencilLayer() {
  if (targets_.empty()) return;
  // The shape may still be in the batch and has to be drawn while the marking state is in force.
  drawBatch();
  colorWritesOn_ = true;
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  applyStencil();
}

void Renderer::endStencilLayer() {
  if (targets_.empty()) return;
  drawBatch();
  Target& t = targets_.back();
  if (t.stencils.empty()) {
    logWarningOnce("renderer-pop-stencil", "Renderer: a stencil end without a begin is ignored");
    return;
  }
  t.stencils.pop_back();
  // Colour writes come back here too, for a layer that is ended without useStencilLayer.
  colorWritesOn_ = true;
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // The outer layer's test resumes. Its bits are intact, because the inner layer wrote under its
  // own bit's mask.
  applyStencil();
}

int Renderer::getStencilDepth() const {
  return targets_.empty() ? 0 : static_cast<int>(targets_.back().stencils.size());
}

void Renderer::applyStencil() {
  const Target& t = targets_.back();
  if (t.stencils.empty() || t.stencils.back().mask == 0) {
    glDisable(GL_STENCIL_TEST);
    return;
  }
  const StencilLayer& s = t.stencils.back();
  glEnable(GL_STENCIL_TEST);
  // Content is tested against the stencil and must not change it, so writing is masked off as
  // well.
  glStencilMask(0);
  // With mask 3 and reference 1, a pixel whose stencil value is 1 passes and one with 3 fails, as
  // it lies inside the inverted inner shape.
  glStencilFunc(GL_EQUAL, static_cast<GLint>(s.ref), s.mask);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

}  // namespace engine
