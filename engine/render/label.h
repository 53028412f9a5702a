// Label: a node that shows text in a TrueType font (a file, or a system font name
// that falls back to DejaVu Sans) or a bitmap font (.fnt), laid out in lines with
// line breaks and word wrap inside optional dimensions, aligned horizontally and
// vertically, with colour, an outline (TrueType) and a shadow without blur. Glyphs
// come from atlases shared per font, size and outline. A label whose font cannot be
// loaded stays an empty label (logged).
#pragma once

#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/ref_ptr.h"
#include "engine/base/size.h"
#include "engine/render/blend_func.h"
#include "engine/render/font_atlas.h"
#include "engine/render/gl_program_state.h"
#include "engine/render/vertex.h"
#include "engine/scene/node.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

/// A TrueType font as a label uses it.
struct TTFConfig {
  /// Font file, found through the file utilities.
  std::string fontFilePath;
  /// Pixel size (= design points).
  float fontSize = 12.0f;
  /// Outline width, pixels; 0 for none.
  int outlineSize = 0;
};

class Label : public Node {
 public:
  enum class Type { SystemFont, TTF, BMFont };
  enum class Effect { Outline, Shadow, All };

  /// The font of system-font labels whose name is not a font file.
  static constexpr const char* kFallbackFontFile =
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  /// Most code points a label lays out; longer text is cut (logged).
  static constexpr size_t kMaxLength = 65536;

  /// An empty system-font label (size 12).
  static Label* create();
  /// Text in a TrueType file. Always a label: a missing or corrupt font gives an empty one.
  static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                              const Size& dimensions = Size(),
                              TextHAlignment hAlignment = TextHAlignment::Left,
                              TextVAlignment vAlignment = TextVAlignment::Top);
  static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                              TextHAlignment hAlignment = TextHAlignment::Left,
                              float maxLineWidth = 0.0f);
  /// Text in a font by name: a font file when one is found by that name, DejaVu Sans otherwise.
  static Label* createWithSystemFont(const std::string& text, const std::string& fontName,
                                     float fontSize, const Size& dimensions = Size(),
                                     TextHAlignment hAlignment = TextHAlignment::Left,
                                     TextVAlignment vAlignment = TextVAlignment::Top);
  /// Text in a bitmap font; a missing or corrupt .fnt or page gives an empty label.
  static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                 TextHAlignment hAlignment = TextHAlignment::Left,
                                 float maxLineWidth = 0.0f);

  // font

  /// Switches to a TrueType font; false (logged, the label left empty) when it cannot
  /// be loaded. The configuration is kept either way.
  bool setTTFConfig(const TTFConfig& config);
  const TTFConfig& getTTFConfig() const { return ttfConfig_; }
  /// Switches to a bitmap font; false (logged, the label left empty) when it cannot be loaded.
  bool setBMFontFilePath(const std::string& fntFile);
  const std::string& getBMFontFilePath() const { return bmFontPath_; }
  /// Switches to a system font by name ("" or an unknown name: DejaVu Sans).
  void setSystemFontName(const std::string& fontName);
  const std::string& getSystemFontName() const { return systemFontName_; }
  /// Switches to the system font at this pixel size.
  void setSystemFontSize(float fontSize);
  float getSystemFontSize() const { return systemFontSize_; }
  Type getLabelType() const { return type_; }
  /// The atlas glyphs come from; null for an empty label whose font failed.
  FontAtlas* getFontAtlas() const { return atlas_.get(); }

  // text

  /// UTF-8 text; "\n" starts a new line.
  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  /// Lines after line breaks and wrapping (0 for no text).
  int getStringNumLines() const { return lineCount_; }
  /// Code points of the text.
  size_t getStringLength() const { return utf32_.size(); }

  // layout

  /// The box the text is laid out in, design points; 0 on an axis fits the text.
  /// A width wraps lines at words; a height makes vertical alignment count.
  void setDimensions(float width, float height);
  Size getDimensions() const { return dimensions_; }
  void setWidth(float width) { setDimensions(width, dimensions_.height); }
  void setHeight(float height) { setDimensions(dimensions_.width, height); }
  /// Wraps lines at this width (design points) when no dimension width is set; 0 never wraps.
  void setMaxLineWidth(float width);
  float getMaxLineWidth() const { return maxLineWidth_; }
  void setAlignment(TextHAlignment hAlignment);
  void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
  void setHorizontalAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, vAlignment_); }
  void setVerticalAlignment(TextVAlignment vAlignment) { setAlignment(hAlignment_, vAlignment); }
  TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
  TextVAlignment getVerticalAlignment() const { return vAlignment_; }

  // look

  /// Colour of the glyphs (straight alpha), multiplied by the node's colour and opacity.
  void setTextColor(const Color4B& color);
  const Color4B& getTextColor() const { return textColor_; }
  /// Outlines TrueType glyphs by `outlineSize` pixels in `color`; a size of 0 or less
  /// only changes the colour of an outline already on. Bitmap fonts have no outline (logged).
  void enableOutline(const Color4B& color, int outlineSize = -1);
  /// A copy of the text in `color` behind it, moved by `offset` design points (y up).
  /// Shadows are drawn sharp: `blurRadius` is accepted and not applied.
  void enableShadow(const Color4B& color = Color4B{0, 0, 0, 255},
                    const Size& offset = Size(2.0f, -2.0f), int blurRadius = 0);
  void disableEffect() { disableEffect(Effect::All); }
  void disableEffect(Effect effect);
  bool isShadowEnabled() const { return shadowEnabled_; }
  const Size& getShadowOffset() const { return shadowOffset_; }
  const Color4B& getShadowColor() const { return shadowColor_; }
  /// Outline width in pixels (0 when none).
  int getOutlineSize() const { return type_ == Type::BMFont ? 0 : ttfConfig_.outlineSize; }
  const Color4B& getEffectColor() const { return outlineColor_; }
  void setBlendFunc(const BlendFunc& blendFunc);
  const BlendFunc& getBlendFunc() const { return blendFunc_; }

  // drawing

  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
  /// Glyph quads drawn (shadow not counted).
  size_t getQuadCount() const;

 protected:
  Label();
  ~Label() override;
  bool init() override;
  void updateColor() override;

 private:
  // A glyph placed on a line, before alignment.
  struct Placed {
    char32_t code;
    float penX;
    int line;
  };

  // A label with no font yet (the create functions pick one).
  static Label* newLabel();
  void setText(const std::string& text);
  bool applyTTF(const std::string& fontFile, float fontSize, int outlineSize);
  void updateContent();
  void layoutLines(float wrapWidth, std::vector<Placed>* placed, std::vector<float>* widths);
  void updatePrograms();
  void updateBlendFunc();

  Type type_ = Type::SystemFont;
  TTFConfig ttfConfig_;
  std::string bmFontPath_;
  std::string systemFontName_;
  float systemFontSize_ = 12.0f;
  RefPtr<FontAtlas> atlas_;

  std::string text_;
  std::u32string utf32_;
  Size dimensions_;
  float maxLineWidth_ = 0.0f;
  TextHAlignment hAlignment_ = TextHAlignment::Left;
  TextVAlignment vAlignment_ = TextVAlignment::Top;
  int lineCount_ = 0;

  Color4B textColor_{255, 255, 255, 255};
  Color4B outlineColor_{0, 0, 0, 255};
  bool shadowEnabled_ = false;
  Color4B shadowColor_{0, 0, 0, 255};
  Size shadowOffset_{2.0f, -2.0f};
  BlendFunc blendFunc_ = BlendFunc::alphaPremultiplied();
  bool blendFuncSet_ = false;

  // glyph quads by atlas page (node space), their shadow copies, and the states they
  // are drawn with
  std::vector<std::vector<Quad>> quads_;
  std::vector<std::vector<Quad>> shadowQuads_;
  RefPtr<GLProgramState> textState_;
  RefPtr<GLProgramState> shadowState_;
};

}  // namespace engine
