// Labels: choosing the font atlas, laying text out in lines, building glyph quads
// and drawing them (shadow first) with the text programs.
#include "engine/render/label.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/render/font_atlas_cache.h"
#include "engine/render/gl_program_cache.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {

// Decodes UTF-8; a malformed sequence becomes U+FFFD, so any bytes give some text.
std::u32string decodeUtf8(const std::string& text) {
  // Each lead byte gives the first bits, the number of continuation bytes and the smallest code
  // that needs this length. E2 82 AC starts with 0x2, becomes 0x82 after the second byte and
  // 0x20AC after the third.
  std::u32string out;
  out.reserve(text.size());
  size_t i = 0, n = text.size();
  while (i < n) {
    auto b = static_cast<unsigned char>(text[i]);
    char32_t code = 0;
    size_t extra = 0;
    char32_t minimum = 0;
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      code = b & 0x1F;
      extra = 1;
      minimum = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      code = b & 0x0F;
      extra = 2;
      minimum = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      code = b & 0x07;
      extra = 3;
      minimum = 0x10000;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    size_t j = 1;
    for (; j <= extra && i + j < n; ++j) {
      auto c = static_cast<unsigned char>(text[i + j]);
      if ((c & 0xC0) != 0x80) break;
      code = (code << 6) | (c & 0x3F);
    }
    // Four kinds of error end here: too few continuation bytes, a code written longer than needed
    // (C0 80 gives 0, below 0x80), a code beyond Unicode, and a surrogate. The byte that broke a
    // sequence is not skipped: E2 82 41 gives one U+FFFD and then 'A'.
    if (j <= extra || code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      out.push_back(0xFFFD);
      i += j;  // skip the lead byte and the continuation bytes read
      continue;
    }
    out.push_back(code);
    i += extra + 1;
  }
  return out;
}

// U+3000 also lies within the range of isCJK, so layoutLines must test for a space first. A
// no-break space (U+00A0) is left out and stays inside its word.
bool isBreakingSpace(char32_t c) {
  return c == U' ' || c == U'\t' || c == 0x3000;
}

// Characters of scripts written without spaces: a line may break before any of them.
bool isCJK(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x2FFFF);
}

// A premultiplied colour as a vec4 uniform.
void setEffectColor(GLProgramState* state, Color4B c, uint8_t opacity) {
  if (state == nullptr) return;
  // Alpha and opacity multiply: 128 and 128 give about 0.25, and a full red channel is then passed
  // as 0.25 too.
  float a = static_cast<float>(c.a) / 255.0f * static_cast<float>(opacity) / 255.0f;
  state->setUniformVec4("u_effectColor", static_cast<float>(c.r) / 255.0f * a,
                        static_cast<float>(c.g) / 255.0f * a, static_cast<float>(c.b) / 255.0f * a,
                        a);
}

GLProgramState* ownStateOf(const char* programName) {
  GLProgram* program = GLProgramCache::shared().getGLProgram(programName);
  return program != nullptr ? GLProgramState::create(program) : nullptr;
}

// The font file a system font name stands for.
std::string systemFontFile(const std::string& name) {
  if (!name.empty() && FileUtils::shared().isFileExist(name)) return name;
  return Label::kFallbackFontFile;
}

// 0 stands for "not set" in dimensions and line width, so NaN, infinite and negative values all
// fall back to it.
float saneLength(float v) {
  return std::isfinite(v) && v > 0.0f ? std::min(v, 1.0e6f) : 0.0f;
}

// The atlas is requested in whole pixels: 17.5 becomes 18, 0 becomes 1 and 1000 becomes 512. NaN
// must be caught first, because neither the clamp nor the rounding would give a usable number.
int pixelSizeOf(float fontSize) {
  if (!std::isfinite(fontSize)) return 12;
  return static_cast<int>(std::lround(std::clamp(fontSize, 1.0f, 512.0f)));
}

}  // namespace

// ---------------------------------------------------------------- creation

Label::Label() = default;
Label::~Label() = default;

bool Label::init() {
  if (!Node::init()) return false;
  setAnchorPoint({0.5f, 0.5f});
  return true;
}

Label* Label::newLabel() {
  auto* label = new Label();
  return autoreleaseIfInitialised(label, label->init());
}

Label* Label::create() {
  Label* label = newLabel();
  if (label != nullptr) label->setSystemFontName("");
  return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment,
                            TextVAlignment vAlignment) {
  Label* label = newLabel();
  if (label == nullptr) return nullptr;
  // The fields are set directly and not through the setters, which would each lay the text out.
  // The font comes last, so a single updateContent sees the text, the alignment and the size
  // together.
  label->hAlignment_ = hAlignment;
  label->vAlignment_ = vAlignment;
  label->dimensions_ = {saneLength(dimensions.width), saneLength(dimensions.height)};
  label->setText(text);
  TTFConfig config;
  config.fontFilePath = fontFile;
  config.fontSize = fontSize;
  label->setTTFConfig(config);
  return label;
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text,
                            TextHAlignment hAlignment, float maxLineWidth) {
  Label* label = newLabel();
  if (label == nullptr) return nullptr;
  label->hAlignment_ = hAlignment;
  label->maxLineWidth_ = saneLength(maxLineWidth);
  label->setText(text);
  label->setTTFConfig(config);
  return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName,
                                   float fontSize, const Size& dimensions,
                                   TextHAlignment hAlignment, TextVAlignment vAlignment) {
  Label* label = newLabel();
  if (label == nullptr) return nullptr;
  label->hAlignment_ = hAlignment;
  label->vAlignment_ = vAlignment;
  label->dimensions_ = {saneLength(dimensions.width), saneLength(dimensions.height)};
  label->setText(text);
  // Must come before setSystemFontName, which reads the size when it requests the atlas.
  label->systemFontSize_ = fontSize;
  label->setSystemFontName(fontName);
  return label;
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text,
                               TextHAlignment hAlignment, float maxLineWidth) {
  Label* label = newLabel();
  if (label == nullptr) return nullptr;
  label->hAlignment_ = hAlignment;
  label->maxLineWidth_ = saneLength(maxLineWidth);
  label->setText(text);
  label->setBMFontFilePath(fntFile);
  return label;
}

// ---------------------------------------------------------------- font

bool Label::applyTTF(const std::string& fontFile, float fontSize, int outlineSize) {
  atlas_ = FontAtlasCache::shared().getFontAtlasTTF(fontFile, pixelSizeOf(fontSize),
                                                    std::max(0, outlineSize));
  updatePrograms();
  updateContent();
  return atlas_ != nullptr;
}

bool Label::setTTFConfig(const TTFConfig& config) {
  ttfConfig_ = config;
  ttfConfig_.outlineSize = std::clamp(config.outlineSize, 0, FontFreeType::kMaxOutline);
  type_ = Type::TTF;
  return applyTTF(ttfConfig_.fontFilePath, ttfConfig_.fontSize, ttfConfig_.outlineSize);
}

bool Label::setBMFontFilePath(const std::string& fntFile) {
  bmFontPath_ = fntFile;
  type_ = Type::BMFont;
  atlas_ = FontAtlasCache::shared().getFontAtlasFNT(fntFile);
  updatePrograms();
  updateContent();
  return atlas_ != nullptr;
}

void Label::setSystemFontName(const std::string& fontName) {
  systemFontName_ = fontName;
  type_ = Type::SystemFont;
  // The outline size is kept in ttfConfig_ for system fonts too, so changing the font or its size
  // keeps the outline.
  applyTTF(systemFontFile(fontName), systemFontSize_, ttfConfig_.outlineSize);
}

void Label::setSystemFontSize(float fontSize) {
  systemFontSize_ = fontSize;
  type_ = Type::SystemFont;
  applyTTF(systemFontFile(systemFontName_), systemFontSize_, ttfConfig_.outlineSize);
}

// ---------------------------------------------------------------- text and layout

void Label::setText(const std::string& text) {
  text_ = text;
  utf32_ = decodeUtf8(text);
  if (utf32_.size() > kMaxLength) {
    logWarning("Label: the text is %zu characters long; only the first %zu are shown",
               utf32_.size(), kMaxLength);
    utf32_.resize(kMaxLength);
  }
}

void Label::setString(const std::string& text) {
  if (text == text_) return;
  setText(text);
  updateContent();
}

void Label::setDimensions(float width, float height) {
  Size size{saneLength(width), saneLength(height)};
  if (size == dimensions_) return;
  dimensions_ = size;
  updateContent();
}

void Label::setMaxLineWidth(float width) {
  float w = saneLength(width);
  if (w == maxLineWidth_) return;
  maxLineWidth_ = w;
  updateContent();
}

void Label::setAlignment(TextHAlignment hAlignment) {
  setAlignment(hAlignment, vAlignment_);
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
  if (hAlignment == hAlignment_ && vAlignment == vAlignment_) return;
  hAlignment_ = hAlignment;
  vAlignment_ = vAlignment;
  updateContent();
}

// Splits the text into lines and gives each character a pen position from the left edge of its
// line, before alignment. `widths` gets one entry per line, which the line index in `placed`
// refers to. A wrapWidth of 0 means lines break only at '\n'. The caller must have an atlas.
void Label::layoutLines(float wrapWidth, std::vector<Placed>* placed, std::vector<float>* widths) {
  placed->clear();
  widths->clear();
  if (utf32_.empty()) return;
  float pen = 0.0f, lineWidth = 0.0f;
  int line = 0;
  char32_t prev = 0;
  bool lineHasInk = false;
  // Closes the line with the width reached by its last visible word. Clearing `prev` matters, as
  // kerning must not reach across a line break.
  auto newLine = [&] {
    widths->push_back(lineWidth);
    ++line;
    pen = lineWidth = 0.0f;
    prev = 0;
    lineHasInk = false;
  };
  auto kerning = [&](char32_t code) {
    return prev != 0 ? static_cast<float>(atlas_->getKerning(prev, code)) : 0.0f;
  };
  FontLetterDefinition def;
  size_t i = 0, n = utf32_.size();
  while (i < n) {
    char32_t c = utf32_[i];
    if (c == U'\n') {
      newLine();
      ++i;
      continue;
    }
    if (c == U'\r') {
      ++i;
      continue;
    }
    if (isBreakingSpace(c)) {
      // Spaces move the pen; at the end of a line they count for nothing.
      char32_t shown = atlas_->getLetterDefinition(c, &def) ? c : U' ';
      // A font without a tab or a wide space shows an ordinary space instead. The lookup is
      // repeated so that `def` describes the character really used; if the font has no space
      // either, nothing is placed.
      if (atlas_->getLetterDefinition(shown, &def)) {
        float k = kerning(shown);
        placed->push_back({shown, pen + k, line});
        pen += k + def.xAdvance;
        // lineWidth is left alone here and catches up with the pen at the next glyph. Trailing
        // spaces therefore do not shift centred or right-aligned lines.
        prev = shown;
      }
      ++i;
      continue;
    }
    // A word: a run of characters up to a space or a line break; each character of a
    // script written without spaces is a word of its own.
    size_t end = i + 1;
    if (!isCJK(c)) {
      while (end < n && !isBreakingSpace(utf32_[end]) && utf32_[end] != U'\n' &&
             utf32_[end] != U'\r' && !isCJK(utf32_[end]))
        ++end;
    }
    // The whole word is measured before any of it is placed: with the pen at 80 and a wrap width
    // of 100, a word 30 wide starts a new line. On a line without glyphs a break would gain no
    // room, so the test is skipped.
    if (wrapWidth > 0.0f && lineHasInk) {
      float width = 0.0f;
      // Measuring uses its own previous character, because `prev` must still be right when the
      // word is placed.
      char32_t before = prev;
      for (size_t k = i; k < end; ++k) {
        if (!atlas_->getLetterDefinition(utf32_[k], &def)) continue;
        width += (before != 0 ? static_cast<float>(atlas_->getKerning(before, utf32_[k])) : 0.0f) +
                 def.xAdvance;
        before = utf32_[k];
      }
      if (pen + width > wrapWidth) newLine();
    }
    for (size_t k = i; k < end; ++k) {
      char32_t code = utf32_[k];
      if (!atlas_->getLetterDefinition(code, &def)) continue;  // the font has no glyph
      float kern = kerning(code);
      // A word longer than the line breaks between characters.
      if (wrapWidth > 0.0f && lineHasInk && pen + kern + def.xAdvance > wrapWidth) {
        // This happens only after a glyph is on the line, so even a wrap width smaller than one
        // glyph places one per line and the loop moves on.
        newLine();
        kern = 0.0f;
      }
      placed->push_back({code, pen + kern, line});
      pen += kern + def.xAdvance;
      lineWidth = pen;
      lineHasInk = true;
      prev = code;
    }
    i = end;
  }
  // The last line has no '\n' to close it. For the same reason "a\n" counts as two lines, whereas
  // an empty text returned earlier with none.
  widths->push_back(lineWidth);
}

// Rebuilds everything that depends on the text, font or size: quads, line count, content size and
// colours. Any setter that changes one of these must end here; a change of colour alone needs only
// updateColor.
void Label::updateContent() {
  quads_.clear();
  shadowQuads_.clear();
  lineCount_ = 0;
  if (!atlas_) {
    // Without a font the node still takes up the room it was given.
    setContentSize(dimensions_);
    return;
  }
  atlas_->prepareLetters(utf32_);
  auto outline = static_cast<float>(atlas_->getOutlineSize());
  float wrapWidth = maxLineWidth_;
  // The outline needs room on both sides: a width of 200 with an outline of 2 wraps at 196. The
  // minimum of 1 keeps wrapping on, since 0 or less would mean no wrapping at all.
  if (dimensions_.width > 0.0f) wrapWidth = std::max(1.0f, dimensions_.width - 2.0f * outline);

  std::vector<Placed> placed;
  std::vector<float> widths;
  layoutLines(wrapWidth, &placed, &widths);
  lineCount_ = static_cast<int>(widths.size());
  float lineHeight = atlas_->getLineHeight();
  float textWidth = widths.empty() ? 0.0f : *std::max_element(widths.begin(), widths.end());
  float textHeight = static_cast<float>(lineCount_) * lineHeight;
  // A fixed dimension wins; otherwise the label fits its longest line plus the outline on both
  // sides. An empty text without dimensions has size 0, without outline margins.
  float contentWidth = dimensions_.width > 0.0f ? dimensions_.width
                       : lineCount_ > 0         ? textWidth + 2.0f * outline
                                                : 0.0f;
  float contentHeight = dimensions_.height > 0.0f ? dimensions_.height
                        : lineCount_ > 0          ? textHeight + 2.0f * outline
                                                  : 0.0f;
  // Offsets are whole pixels so that glyphs stay sharp.
  float top = outline;
  if (vAlignment_ == TextVAlignment::Center)
    top = std::floor((contentHeight - textHeight) / 2.0f);
  else if (vAlignment_ == TextVAlignment::Bottom)
    top = contentHeight - textHeight - outline;

  // One list per atlas page, because a draw call uses one texture. The index is the page number,
  // and draw relies on it to pair each list with its texture.
  quads_.resize(atlas_->getPageCount());
  FontLetterDefinition def;
  for (const Placed& p : placed) {
    // Characters without a visible shape, such as spaces, have done their work by moving the pen
    // and need no quad.
    if (!atlas_->getLetterDefinition(p.code, &def) || def.width <= 0.0f || def.height <= 0.0f)
      continue;
    Texture2D* page = atlas_->getTexture(static_cast<size_t>(def.page));
    if (page == nullptr || page->getPixelsWide() <= 0 || page->getPixelsHigh() <= 0) continue;
    float lineWidth = widths[static_cast<size_t>(p.line)];
    float left = outline;
    if (hAlignment_ == TextHAlignment::Center)
      left = std::floor((contentWidth - lineWidth) / 2.0f);
    else if (hAlignment_ == TextHAlignment::Right)
      left = contentWidth - lineWidth - outline;
    float x0 = std::floor(left + p.penX + def.offsetX);
    float y1 =
        std::floor(contentHeight - top - static_cast<float>(p.line) * lineHeight - def.offsetY);
    float x1 = x0 + def.width, y0 = y1 - def.height;
    auto tw = static_cast<float>(page->getPixelsWide());
    auto th = static_cast<float>(page->getPixelsHigh());
    float u0 = def.u / tw, u1 = (def.u + def.width) / tw;
    float v0 = def.v / th, v1 = (def.v + def.height) / th;
    Quad q{};
    // The smaller v goes to the top corners, as glyph rows in the page run top to bottom. The
    // colours are left empty here and filled in by updateColor at the end.
    q.tl = {{x0, y1, 0.0f}, {}, {u0, v0}};
    q.bl = {{x0, y0, 0.0f}, {}, {u0, v1}};
    q.tr = {{x1, y1, 0.0f}, {}, {u1, v0}};
    q.br = {{x1, y0, 0.0f}, {}, {u1, v1}};
    quads_[static_cast<size_t>(def.page)].push_back(q);
  }
  setContentSize({contentWidth, contentHeight});
  updateColor();
}

// Counts the glyphs of the text itself; the shadow's copies are not included.
size_t Label::getQuadCount() const {
  size_t count = 0;
  for (const auto& page : quads_)
    count += page.size();
  return count;
}

// ---------------------------------------------------------------- look

void Label::setTextColor(const Color4B& color) {
  if (color == textColor_) return;
  textColor_ = color;
  updateColor();
}

void Label::enableOutline(const Color4B& color, int outlineSize) {
  outlineColor_ = color;
  if (type_ == Type::BMFont) {
    logWarningOnce("Label outline " + bmFontPath_,
                   "Label: %s: bitmap-font labels are drawn without an outline",
                   bmFontPath_.c_str());
    return;
  }
  int size = std::min(outlineSize, FontFreeType::kMaxOutline);
  // A new outline size needs another atlas, since glyphs are requested with their outline.
  // applyTTF recolours as well, hence the early return. A size of 0 or less, or the current size,
  // changes only the colour.
  if (size > 0 && size != ttfConfig_.outlineSize) {
    ttfConfig_.outlineSize = size;
    if (type_ == Type::TTF)
      applyTTF(ttfConfig_.fontFilePath, ttfConfig_.fontSize, size);
    else
      applyTTF(systemFontFile(systemFontName_), systemFontSize_, size);
    return;
  }
  updateColor();
}

void Label::enableShadow(const Color4B& color, const Size& offset, int blurRadius) {
  shadowEnabled_ = true;
  shadowColor_ = color;
  auto sane = [](float v) { return std::isfinite(v) ? std::clamp(v, -1.0e4f, 1.0e4f) : 0.0f; };
  shadowOffset_ = {sane(offset.width), sane(offset.height)};
  // On an outlined label this creates fresh states without colours, so updateColor has to follow.
  updatePrograms();
  updateColor();
}

void Label::disableEffect(Effect effect) {
  // Cleared before the outline is handled, so that a rebuild below does not create shadow quads
  // again.
  if (effect == Effect::Shadow || effect == Effect::All) shadowEnabled_ = false;
  if ((effect == Effect::Outline || effect == Effect::All) && ttfConfig_.outlineSize > 0) {
    ttfConfig_.outlineSize = 0;
    if (type_ == Type::TTF)
      applyTTF(ttfConfig_.fontFilePath, ttfConfig_.fontSize, 0);
    else if (type_ == Type::SystemFont)
      applyTTF(systemFontFile(systemFontName_), systemFontSize_, 0);
  }
  updateColor();
}

void Label::setBlendFunc(const BlendFunc& blendFunc) {
  blendFunc_ = blendFunc;
  // From now on the caller's choice stays, even when a later font change would pick another blend
  // function.
  blendFuncSet_ = true;
}

void Label::updatePrograms() {
  textState_ = nullptr;
  shadowState_ = nullptr;
  if (!atlas_) return;
  if (!atlas_->isTTF()) {
    textState_ =
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::kPositionTextureColorNoMVP);
    shadowState_ = textState_;
  } else if (atlas_->getOutlineSize() > 0) {
    // Outline colours are uniforms, so an outlined label keeps states of its own.
    textState_ = ownStateOf(GLProgram::kTextOutlineNoMVP);
    // A second state, as both use the same uniform: updateColor puts the outline colour into one
    // and the shadow colour into the other. Sharing one state would give both passes the same
    // effect colour.
    shadowState_ = ownStateOf(GLProgram::kTextOutlineNoMVP);
  } else {
    textState_ = GLProgramState::getOrCreateWithGLProgramName(GLProgram::kTextNoMVP);
    shadowState_ = textState_;
  }
  updateBlendFunc();
}

// TTF pages count as premultiplied, while a bitmap font follows the flag of its first page.
// updateColor decides in the same way, and the two must agree, or vertex colours and blending
// would not match.
void Label::updateBlendFunc() {
  if (blendFuncSet_) return;
  bool premultiplied = true;
  if (atlas_ && !atlas_->isTTF() && atlas_->getTexture(0) != nullptr)
    premultiplied = atlas_->getTexture(0)->hasPremultipliedAlpha();
  blendFunc_ = premultiplied ? BlendFunc::alphaPremultiplied() : BlendFunc::alphaNonPremultiplied();
}

// Recolours the existing quads without a new layout, then rebuilds the shadow from them. It must
// run after every change of quads_, because shadowQuads_ is a moved copy and would otherwise show
// the old text.
void Label::updateColor() {
  if (!atlas_) return;
  bool premultiply = atlas_->isTTF() || atlas_->getTexture(0) == nullptr ||
                     atlas_->getTexture(0)->hasPremultipliedAlpha();
  Color4B fill = vertexColor(textColor_, displayedColor_, displayedOpacity_, premultiply);
  for (auto& page : quads_)
    for (Quad& q : page)
      q.tl.color = q.bl.color = q.tr.color = q.br.color = fill;

  if (atlas_->isTTF() && atlas_->getOutlineSize() > 0) {
    // The fill colour travels in the vertices, but the outline colour is a uniform and has to be
    // set anew whenever the colour or the opacity changes.
    setEffectColor(textState_.get(), outlineColor_, displayedOpacity_);
    setEffectColor(shadowState_.get(), shadowColor_, displayedOpacity_);
  }
  shadowQuads_.clear();
  if (!shadowEnabled_) return;
  // The shadow keeps its own colour; only the node's opacity fades it.
  Color4B shade = vertexColor(shadowColor_, Color3B::white(), displayedOpacity_, premultiply);
  shadowQuads_ = quads_;
  for (auto& page : shadowQuads_)
    for (Quad& q : page)
      for (Vertex* v : {&q.tl, &q.bl, &q.tr, &q.br}) {
        v->position.x += shadowOffset_.width;
        v->position.y += shadowOffset_.height;
        v->color = shade;
      }
}

// ---------------------------------------------------------------- drawing

void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  if (renderer == nullptr || !atlas_) return;
  // Submissions are split to stay within the renderer's vertex limit.
  constexpr size_t kQuadsPerSubmission = Renderer::kMaxVerticesPerSubmission / 4;
  auto submit = [&](const std::vector<std::vector<Quad>>& pages, GLProgramState* state) {
    for (size_t p = 0; p < pages.size(); ++p) {
      const std::vector<Quad>& quads = pages[p];
      Material material{atlas_->getTexture(p), state, blendFunc_};
      // With a limit of 400 vertices, for example, 250 quads would go out as 100, 100 and 50. A
      // page without quads submits nothing.
      for (size_t at = 0; at < quads.size(); at += kQuadsPerSubmission)
        renderer->addQuads(globalZOrder_, material, quads.data() + at,
                           std::min(kQuadsPerSubmission, quads.size() - at), transform);
    }
  };
  // The shadow uses the same pages and blend function as the text, but its own quads and state.
  // Submitted after the text, it would cover it.
  if (shadowEnabled_) submit(shadowQuads_, shadowState_.get());
  submit(quads_, textState_.get());
}

}  // namespace engine
