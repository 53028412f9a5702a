// Renderer: the queue of draw commands of a frame, sorted by global z-order then
// visit order, and run through OpenGL ES 2.0 with triangles batched by texture,
// program state and blend function. Nodes queue work while they are visited;
// custom commands, groups, scissor clips, stencil layers and render targets
// give effects their place in the order. Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/mat4.h"
#include "engine/base/rect.h"
#include "engine/base/ref_ptr.h"
#include "engine/render/blend_func.h"
#include "engine/render/frame_array.h"
#include "engine/render/vertex.h"

namespace engine {

class GLProgramState;
class Image;
class Texture2D;

/// What triangles are drawn with; consecutive submissions with equal materials
/// share one draw call.
struct Material {
  /// Texture on unit 0 ("u_texture"); null draws with a white texture.
  Texture2D* texture = nullptr;
  /// Program and uniforms; null uses the default state of the textured-colour
  /// program for world-space vertices (GLProgram::kPositionTextureColorNoMVP).
  GLProgramState* programState = nullptr;
  BlendFunc blendFunc = BlendFunc::alphaPremultiplied();
};

/// Triangles as a node submits them: vertices in node space, indices into them.
struct Triangles {
  const Vertex* vertices = nullptr;
  size_t vertexCount = 0;
  const uint16_t* indices = nullptr;
  size_t indexCount = 0;
};

class Renderer {
 public:
  /// A custom command: runs at its place in the drawing order with the queue's GL state.
  using CustomCallback = std::function<void(Renderer& renderer)>;
  /// Most vertices one submission may have (indices are 16 bits).
  static constexpr size_t kMaxVerticesPerSubmission = 65535;
  /// Stencil bits available for nested clipping nodes.
  static constexpr int kMaxStencilLayers = 8;

  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// The process-wide renderer that setUpRendering installs in the director.
  static Renderer& shared();
  /// Whether a GL context has been set up for drawing (textures and programs
  /// are created in GL only then; before that they wait with their data).
  static bool isGLReady();

  // life

  /// Creates the renderer's GL objects in the current context; false (logged) when
  /// there is none. Marks GL as ready.
  bool initGL();
  /// Forgets the GL objects (the context is going away) and marks GL as not ready.
  void releaseGL();
  /// Drops everything queued and not drawn (tests, a restart).
  void clearQueue();

  // queueing: during a visit, or between frames (render textures)

  /// Queues triangles. The vertices are copied at once and moved to world space
  /// by `modelView`; indices past the vertices are refused (logged). Submissions that
  /// follow one another with the same material and z-order queue as one run.
  void addTriangles(float globalZOrder, const Material& material, const Triangles& triangles,
                    const Mat4& modelView);
  /// Queues quads (two triangles each, tl-bl-tr and tr-bl-br).
  void addQuads(float globalZOrder, const Material& material, const Quad* quads, size_t count,
                const Mat4& modelView);
  /// Queues a callback that runs at its place in the drawing order.
  void addCustomCommand(float globalZOrder, CustomCallback callback);
  /// Opens a group: what is queued until popGroup is sorted among itself and drawn
  /// together at the group's place (clipping nodes, render textures).
  void pushGroup(float globalZOrder);
  void popGroup();
  /// Number of groups open right now.
  size_t getGroupDepth() const { return queueStack_.size() - 1; }
  /// Queues the start of a scissor clip; `worldRect` in design points of the target
  /// being drawn. A nested clip is the intersection with the enclosing one.
  void addScissorBegin(float globalZOrder, const Rect& worldRect);
  /// Queues the end of the innermost scissor clip (the enclosing box comes back).
  void addScissorEnd(float globalZOrder);
  /// Queues a change of the blend equation (Add is restored at every frame start).
  void addBlendEquation(float globalZOrder, BlendEquation equation);

  // drawing

  /// Draws a frame into the director's view: binds its framebuffer, clears it
  /// (once per frame), runs the queue and hands the pixels to capture requests.
  void renderFrame();
  /// Runs everything queued so far now and empties the queue (render textures
  /// and captures flush with it). Ignored while a group is open.
  void render();
  /// Colour the frame is cleared to (default opaque black).
  void setClearColor(const Color4F& color) { clearColor_ = color; }
  const Color4F& getClearColor() const { return clearColor_; }
  /// Calls `done` once with the pixels of the next drawn frame (upright), before it is presented.
  void captureNextFrame(std::function<void(Image* frame)> done);

  // state for custom commands (valid while the queue runs)

  /// The projection of the current target (design points to clip space).
  const Mat4& getProjection() const;
  /// Seconds of frames drawn so far (the "u_time" uniform); follows the director's steps.
  float getTimeSeconds() const { return timeSeconds_; }
  /// Draws the pending batch now; the queue does it before every custom command.
  void flush();
  /// Forgets cached GL bindings after GL state was changed directly.
  void invalidateStateCache();
  void useProgram(uint32_t program);
  void bindTexture(int unit, uint32_t texture);
  void setBlendFunc(const BlendFunc& blendFunc);
  void setBlendEquation(BlendEquation equation);
  /// Draws triangles now (vertices in node space, moved by `modelView`).
  void drawTriangles(const Material& material, const Triangles& triangles, const Mat4& modelView);
  /// Draws every batch with this state instead of its own (a clipping node's
  /// stencil); null ends it.
  void setProgramStateOverride(GLProgramState* state);

  // render targets, scissor and stencil (while the queue runs)

  /// Redirects drawing to `framebuffer` of the given pixel size with its own
  /// projection (design points of the target = its pixels), scissor and stencil
  /// state, until popRenderTarget.
  void pushRenderTarget(uint32_t framebuffer, int pixelsWide, int pixelsHigh,
                        const Mat4& projection);
  void popRenderTarget();
  /// Framebuffer and pixel size of the current target.
  uint32_t getCurrentFramebuffer() const;
  /// Converts design points of the current target to its framebuffer pixels.
  Rect pointsToPixels(const Rect& points) const;
  /// Starts a scissor clip in framebuffer pixels, intersected with the enclosing one.
  void pushScissorPixels(const Rect& pixels);
  /// Ends the innermost clip: the enclosing box is restored, or the test switched off.
  void popScissor();
  bool isScissorEnabled() const;
  /// The active scissor box in framebuffer pixels (zero when none).
  Rect getScissorBox() const;
  /// Starts a stencil layer: what is drawn next only marks the stencil. False
  /// (logged once) when all layers are in use; the clip is then not applied.
  bool beginStencilLayer(bool inverted);
  /// Switches from marking to clipping: what is drawn next shows only inside the
  /// marked area (outside it when inverted), and inside every enclosing layer.
  void useStencilLayer();
  /// Ends the innermost stencil layer.
  void endStencilLayer();
  /// Number of stencil layers active in the current target.
  int getStencilDepth() const;

  // statistics

  /// Draw calls made since the current frame began.
  unsigned getDrawCalls() const { return drawCalls_; }
  /// Draw calls and vertices of the last whole frame.
  unsigned getDrawCallsLastFrame() const { return lastFrameDrawCalls_; }
  unsigned getDrawnVerticesLastFrame() const { return lastFrameVertices_; }
  /// Commands queued and not drawn yet.
  size_t getQueuedCommandCount() const;

 private:
  enum class CommandType : uint8_t {
    Triangles,
    Custom,
    Group,
    ScissorBegin,
    ScissorEnd,
    BlendEquation
  };
  struct Command {
    float z = 0.0f;
    CommandType type = CommandType::Triangles;
    BlendEquation equation = BlendEquation::Add;
    // triangles: ranges of the frame's arrays; the indices count from firstVertex
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    uint32_t texture = 0;
    uint32_t state = 0;  // index into states_
    BlendFunc blendFunc;
    // custom: index into customs_; group: index into queues_; scissor: into rects_
    uint32_t payload = 0;
  };
  struct StencilLayer {
    uint32_t mask = 0;  // bits tested by this layer and the enclosing ones
    uint32_t ref = 0;   // the value those bits must have
    bool applied = false;
  };
  struct Queue {
    std::vector<Command> commands;
    CapacityWatch watch;
  };
  // What a frame queues. Its arrays keep their memory from frame to frame (see recycle).
  struct Frame {
    std::vector<Queue> queues;  // the first queuesUsed are this frame's
    size_t queuesUsed = 1;
    FrameArray<Vertex> vertices;
    FrameArray<uint16_t> indices;
    std::vector<RefPtr<GLProgramState>> states;
    std::vector<CustomCallback> customs;
    std::vector<Rect> rects;
    CapacityWatch queuesWatch, verticesWatch, indicesWatch;
  };
  struct Target {
    uint32_t framebuffer = 0;
    Rect viewport;  // pixels
    Vec2 pixelScale{1.0f, 1.0f};
    Vec2 pixelOffset;  // pixels of design point (0, 0)
    Mat4 projection;
    std::vector<Rect> scissors;
    std::vector<StencilLayer> stencils;
  };

  std::vector<Command>& currentQueue() { return frame_.queues[queueStack_.back()].commands; }
  Command& pushCommand(float z, CommandType type);
  uint32_t internState(GLProgramState* state);
  /// Room at the end of the frame's arrays for one submission, taken into the last command
  /// of the queue when that draws with the same material at the same z-order and can hold
  /// the vertices. `vertices` and `indices` get where to write; the result is the value
  /// index 0 of the submission has in its command (its vertices' place there).
  uint16_t reserveTriangles(float z, const Material& material, size_t vertexCount,
                            size_t indexCount, Vertex** vertices, uint16_t** indices);
  /// Empties a frame for the next one, keeping its memory (or giving back what frames no
  /// longer use).
  static void recycle(Frame& frame);
  void runQueue(size_t index);
  void appendToBatch(const Command& command);
  void drawBatch();
  void applyTarget(const Target& target);
  void applyScissor();
  void applyStencil();
  GLProgramState* resolveState(GLProgramState* state);
  void renderQueue(bool isFrame);
  void clearMainTarget();
  Target mainTarget() const;

  // the frame being queued (queue 0 is the root, the others are groups; vertices
  // in world space) and the one being drawn, so that commands queued while
  // drawing wait for the next render
  Frame frame_;
  Frame running_;
  std::vector<size_t> queueStack_;

  // The batch being collected while the queue runs: a range of the running frame's arrays,
  // drawn from where it was queued; or, once it takes a command that does not follow the
  // range there (after sorting, or around a group), copies in batchVertices_ / batchIndices_.
  uint32_t batchFirstVertex_ = 0;
  uint32_t batchVertexCount_ = 0;
  uint32_t batchFirstIndex_ = 0;
  uint32_t batchIndexCount_ = 0;
  bool batchCopied_ = false;
  std::vector<Vertex> batchVertices_;
  std::vector<uint16_t> batchIndices_;
  uint32_t batchTexture_ = 0;
  GLProgramState* batchState_ = nullptr;
  BlendFunc batchBlend_;
  bool isRunning_ = false;

  // GL objects and cached bindings
  uint32_t vertexBuffer_ = 0;
  uint32_t indexBuffer_ = 0;
  uint32_t currentProgram_ = 0;
  uint32_t boundTextures_[8] = {};
  int activeUnit_ = -1;
  BlendFunc currentBlend_;
  bool blendKnown_ = false;
  RefPtr<GLProgramState> override_;

  // targets: the frame's first, render targets above it
  std::vector<Target> targets_;
  Color4F clearColor_{0.0f, 0.0f, 0.0f, 1.0f};
  // The frame's framebuffer is cleared once per frame: at the start of the
  // frame's drawing, or before the first draw into it when a flush comes earlier
  // (a flush that only fills render textures leaves the last frame alone).
  bool frameCleared_ = false;
  bool colorWritesOn_ = true;  // off while a stencil shape is marked
  float timeSeconds_ = 0.0f;
  std::vector<std::function<void(Image*)>> captures_;

  unsigned drawCalls_ = 0;
  unsigned drawnVertices_ = 0;
  unsigned lastFrameDrawCalls_ = 0;
  unsigned lastFrameVertices_ = 0;
};

}  // namespace engine
