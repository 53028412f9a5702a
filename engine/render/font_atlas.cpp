// Glyph atlases: packing rendered TrueType glyphs into pages, and bitmap-font pages.
#include "engine/render/font_atlas.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/log.h"
#include "engine/render/texture_cache.h"

namespace engine {

namespace {
// Pixels left empty around every glyph so that filtering never reaches a neighbour.
constexpr int kPadding = 2;

// At least four hex digits are printed and longer values keep all of theirs, so 0x41 gives U+0041
// and 0x1F600 gives U+1F600. The buffer has room for the prefix, eight digits and the terminator.
std::string codeName(char32_t code) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(code));
  return buffer;
}
}  // namespace

FontAtlas::~FontAtlas() = default;

// Makes an atlas with no pages and no letters. Glyphs come in later through prepareLetters, and
// the first page is made when the first visible glyph is packed.
FontAtlas* FontAtlas::createWithTTF(FontFreeType* font) {
  if (font == nullptr) return nullptr;
  auto* atlas = new FontAtlas();
  atlas->font_ = font;
  atlas->name_ = font->getPath();
  atlas->format_ = font->getPixelFormat();
  atlas->lineHeight_ = static_cast<float>(font->getLineHeight());
  // A page holds at least a few of the largest glyphs.
  int largest = font->getLineHeight() * 2 + font->getOutlineSize() * 2 + kPadding;
  // The side doubles until two of the largest glyphs fit along it or the maximum is reached. With
  // line height 150 and outline 4, largest is 300 + 8 + 2 = 310, so 512 < 620 doubles the side to
  // 1024.
  while (atlas->pageSize_ < largest * 2 && atlas->pageSize_ < kMaxPageSize)
    atlas->pageSize_ *= 2;
  atlas->autorelease();
  return atlas;
}

// Fills the whole letter table up front, as prepareLetters does nothing for an atlas without a
// face. Page pictures are loaded first because the character checks need their sizes.
FontAtlas* FontAtlas::createWithBMFont(const BMFontConfiguration& config, const std::string& name) {
  RefPtr<FontAtlas> atlas = RefPtr<FontAtlas>::adopt(new FontAtlas());
  atlas->name_ = name;
  atlas->format_ = PixelFormat::RGBA8888;
  atlas->lineHeight_ = static_cast<float>(config.lineHeight);
  for (const std::string& file : config.pageFiles) {
    Texture2D* texture = TextureCache::shared().addImage(file);
    if (texture == nullptr) {
      logWarning("BMFont: %s: the page picture %s cannot be loaded", name.c_str(), file.c_str());
      // A character refers to its page by position in pages_, so a page cannot be skipped without
      // shifting those after it. Returning here also releases the atlas and the pages it already
      // holds.
      return nullptr;
    }
    atlas->pages_.emplace_back(texture);
  }
  size_t dropped = 0;
  for (const auto& [id, c] : config.chars) {
    // Pages count from 0: with two pages, 0 and 1 pass and 2 is dropped. Dropped characters are
    // only counted here, so that a bad file gives one log line instead of one per character.
    if (c.page < 0 || static_cast<size_t>(c.page) >= atlas->pages_.size()) {
      ++dropped;
      continue;
    }
    Texture2D* page = atlas->pages_[static_cast<size_t>(c.page)].get();
    // A rectangle that ends exactly at the page edge is accepted: x 500 and width 12 on a page 512
    // wide gives 512, which is not greater.
    if (c.x + c.width > page->getPixelsWide() || c.y + c.height > page->getPixelsHigh()) {
      ++dropped;
      continue;
    }
    FontLetterDefinition def;
    def.u = static_cast<float>(c.x);
    def.v = static_cast<float>(c.y);
    def.width = static_cast<float>(c.width);
    def.height = static_cast<float>(c.height);
    def.offsetX = static_cast<float>(c.xOffset);
    def.offsetY = static_cast<float>(c.yOffset);
    def.xAdvance = static_cast<float>(c.xAdvance);
    def.page = c.page;
    atlas->letters_[static_cast<char32_t>(id)] = def;
  }
  if (dropped > 0)
    logWarning("BMFont: %s: %zu characters lie outside their page and are left out", name.c_str(),
               dropped);
  atlas->kernings_ = config.kernings;
  FontAtlas* result = atlas.get();
  // The local RefPtr gives up its reference on return. The extra retain keeps the atlas alive past
  // that, and autorelease balances it, so the caller gets a borrowed pointer and must retain it to
  // keep it.
  result->retain();
  result->autorelease();
  return result;
}

Texture2D* FontAtlas::getTexture(size_t page) const {
  return page < pages_.size() ? pages_[page].get() : nullptr;
}

// Only looks up and never renders, so the text must have gone through prepareLetters first. When
// the result is false, out is left untouched.
bool FontAtlas::getLetterDefinition(char32_t code, FontLetterDefinition* out) const {
  auto it = letters_.find(code);
  if (it == letters_.end()) return false;
  *out = it->second;
  return true;
}

int FontAtlas::getKerning(char32_t left, char32_t right) const {
  // A TrueType atlas asks the face each time; kernings_ is filled for bitmap fonts only.
  if (font_) return font_->getKerning(left, right);
  if (kernings_.empty()) return 0;
  // The key holds the left code point in the high 32 bits and the right one in the low 32. The
  // pair A, V (0x41, 0x56) is 0x0000004100000056, so V, A is a different entry.
  auto it = kernings_.find((static_cast<uint64_t>(left) << 32) | static_cast<uint32_t>(right));
  return it == kernings_.end() ? 0 : it->second;
}

void FontAtlas::prepareLetters(const std::u32string& text) {
  if (!font_) return;
  for (char32_t code : text) {
    if (code == U'\n' || code == U'\r') continue;  // layout, not glyphs
    // The glyph is stored under the space, and the tab itself gets no entry, so a caller laying
    // out a tab has to look up the space.
    if (code == U'\t') code = U' ';                // a tab is laid out as a space
    if (letters_.count(code) != 0 || missing_.count(code) != 0) continue;
    // Any failure of addGlyph is remembered, including an oversized glyph or a page that could not
    // be made, so the same code point is not rendered again for each new text.
    if (!addGlyph(code)) missing_[code] = true;
  }
}

// Adds an empty page and moves the pen to its top-left corner. On failure the pages and the pen
// stay as they were.
bool FontAtlas::addPage() {
  // Glyph uploads write only their own rectangles, so the padding between them keeps these zeros.
  std::vector<uint8_t> zeros(
      static_cast<size_t>(pageSize_) * static_cast<size_t>(pageSize_) * bytesPerPixel(format_), 0);
  RefPtr<Texture2D> page = Texture2D::create();
  if (!page->initWithData(zeros.data(), zeros.size(), format_, pageSize_, pageSize_, true)) {
    logWarning("Font: %s: a glyph page could not be made", name_.c_str());
    return false;
  }
  pages_.push_back(page);
  penX_ = penY_ = kPadding;
  rowHeight_ = 0;
  return true;
}

// Renders one glyph, finds room for it on the last page and uploads it. The letter is recorded and
// the pen moved only after the upload has succeeded, so a failure leaves no entry pointing at
// missing pixels.
bool FontAtlas::addGlyph(char32_t code) {
  GlyphBitmap glyph;
  if (!font_->renderGlyph(code, &glyph)) {
    // Once per font: text in another script can lack hundreds of glyphs.
    logWarningOnce(name_ + "|missing", "Font: %s has no glyph for %s (and maybe others)",
                   name_.c_str(), codeName(code).c_str());
    return false;
  }
  FontLetterDefinition def;
  def.xAdvance = static_cast<float>(glyph.advance);
  def.offsetX = static_cast<float>(glyph.left);
  // glyph.top is measured up from the baseline, while offsetY runs down from the top of the line.
  // With ascender 20 and top 15 the glyph starts 5 pixels down; an outlined glyph with top 22
  // gives -2 and rises above the line.
  def.offsetY = static_cast<float>(font_->getAscender() - glyph.top);
  def.width = static_cast<float>(glyph.width);
  def.height = static_cast<float>(glyph.height);
  if (glyph.width <= 0 || glyph.height <= 0 || glyph.pixels.empty()) {
    // Nothing to draw (a space): only the advance counts.
    def.width = def.height = 0.0f;
    letters_[code] = def;
    return true;
  }
  // Tested before any page is made: a glyph that passes is sure to fit at the start of an empty
  // page, so the code below needs no second size check after addPage.
  if (glyph.width + 2 * kPadding > pageSize_ || glyph.height + 2 * kPadding > pageSize_) {
    logWarningOnce(name_ + "|big|" + codeName(code), "Font: %s: the glyph %s is too large",
                   name_.c_str(), codeName(code).c_str());
    return false;
  }
  if (pages_.empty() && !addPage()) return false;
  // Starts a new row below the tallest glyph of the current one. On a 512 page with the pen at
  // 490, a glyph 21 wide needs 490 + 21 + 2 = 513 and so wraps.
  if (penX_ + glyph.width + kPadding > pageSize_) {
    penX_ = kPadding;
    penY_ += rowHeight_ + kPadding;
    rowHeight_ = 0;
  }
  // addPage resets the pen, so the glyph then goes to the corner of the new page. Only the last
  // page is ever packed; room left on earlier ones stays unused.
  if (penY_ + glyph.height + kPadding > pageSize_ && !addPage()) return false;
  Texture2D* page = pages_.back().get();
  if (!page->updateWithData(glyph.pixels.data(), penX_, penY_, glyph.width, glyph.height))
    return false;
  def.u = static_cast<float>(penX_);
  def.v = static_cast<float>(penY_);
  def.page = static_cast<int>(pages_.size() - 1);
  letters_[code] = def;
  penX_ += glyph.width + kPadding;
  rowHeight_ = std::max(rowHeight_, glyph.height);
  return true;
}

}  // namespace engine
