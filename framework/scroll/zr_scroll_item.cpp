// ZRScrollItem.
#include "framework/scroll/zr_scroll_item.h"

#include "framework/zr_sprite.h"

ZRScrollItem* ZRScrollItem::create(ZRBase* content, float width, float height) {
  auto* item = new ZRScrollItem();
  item->content_ = content;
  // content_ is a plain pointer and node_ a retaining one, so it is the node reference that the
  // item's lifetime rule rests on.
  item->node_ = content != nullptr ? content->nodeInstance() : nullptr;
  item->width_ = width;
  item->height_ = height;
  return engine::autoreleaseIfInitialised(item, true);
}

std::vector<engine::RefPtr<ZRScrollItem>> ZRScrollItem::create(
    const std::vector<std::string>& files, float x, float y, float scale) {
  std::vector<engine::RefPtr<ZRScrollItem>> items;
  for (size_t i = 0; i < files.size(); ++i) {
    ZRSprite* sprite = ZRSprite::create(files[i], true);
    if (sprite == nullptr) continue;  // the texture cache named the file and the reason
    // The tag is the index in files, not in the result: when the second of three files fails, the
    // two items carry 0 and 2. ZRScrollLayer::initWithItems later replaces it with the item's
    // position.
    sprite->setTag(static_cast<int>(i));
    sprite->setPosition(x, y);
    sprite->setScale(scale);
    engine::Size size = sprite->getContentScaleSize();
    items.emplace_back(create(sprite, size.width, size.height));
  }
  return items;
}
