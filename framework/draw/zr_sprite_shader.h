// ZRSpriteShader: the base of the sprites drawn with a fragment program of their own (the blend
// modes against a mask picture, HSL recolouring, blurs). Programs are compiled once per name
// and shared by every sprite of that kind; each sprite keeps its own uniform values.
#pragma once

#include <string>

#include "engine/base/ref_ptr.h"
#include "engine/render/gl_program.h"
#include "engine/render/gl_program_state.h"
#include "engine/render/texture2d.h"
#include "framework/draw/zr_sprite_blend_equation.h"

class ZRSpriteShader : public ZRSpriteBlendEquation {
 public:
  /// The sampler the blend programs read the mask from.
  static constexpr const char* kMaskUniform = "u_mask";

  // ---- the shared programs ----

  /// The program cached under `name`, or a new one made from the engine's vertex program for
  /// world-space vertices and `fragmentSource` (cached). Null (logged) when it does not
  /// compile or link.
  static engine::GLProgram* addShader(const std::string& name, const std::string& fragmentSource);
  /// The cached program of that name, or null.
  static engine::GLProgram* getShader(const std::string& name);

  // ---- set-up ----

  using ZRSpriteBlendEquation::initWithTexture;
  /// Initialises the sprite, then gives it its program (a state of its own) and calls
  /// onInitShaderEnded.
  bool initWithTexture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated) override;
  /// The second picture the blend programs read (retained); null reads white.
  void setMaskTexture(engine::Texture2D* texture) { mask_ = texture; }
  engine::Texture2D* getMaskTexture() const { return mask_.get(); }
  /// The location of "u_mask" in the program, -1 when it has none (or is not linked yet).
  int getMaskLocation() const;
  /// The sprite's own program state (null when the program failed).
  engine::GLProgramState* getShaderState() const { return shaderState_.get(); }

  // ---- what each kind of shader sprite answers ----

  /// The fragment program's source.
  virtual const char* getShaderFrag() const = 0;
  /// The name the program is shared under.
  virtual const char* getShaderName() const = 0;
  /// Called once a sprite has been created.
  virtual void onInit() {}
  /// Sets the kind's uniforms before each draw.
  virtual void onDrawBindParameters(engine::GLProgramState* state) {}
  /// Called when the program has been given to the sprite.
  virtual void onInitShaderEnded() {}
  /// Before each draw: binds the mask, then the kind's uniforms.
  virtual void onDraw(const engine::Mat4& transform, uint32_t flags);

  void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;

 protected:
  ZRSpriteShader() = default;
  ~ZRSpriteShader() override;

  /// The end of every kind's create: initialise from the file, then onInit. Autoreleased, or
  /// null (the sprite destroyed) when the picture cannot be loaded.
  template <class T>
  static T* finishCreate(T* sprite, const std::string& file) {
    if (!sprite->initWithFile(file, true)) {
      sprite->release();
      return nullptr;
    }
    sprite->onInit();
    sprite->autorelease();
    return sprite;
  }

  engine::RefPtr<engine::Texture2D> mask_;
  engine::RefPtr<engine::GLProgramState> shaderState_;
};
