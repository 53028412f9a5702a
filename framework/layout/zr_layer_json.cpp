// ZRLayerJson: version detection, the registry of named nodes with its look-ups and changes,
// and the node factory both readers share.
#include "framework/layout/zr_layer_json.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/render/label.h"
#include "engine/render/particle_system_quad.h"
#include "engine/render/tmx_tiled_map.h"
#include "framework/layout/zr_layer_json_1x.h"
#include "framework/layout/zr_layer_json_2x.h"
#include "framework/scroll/zr_h_scroll_layer.h"
#include "framework/scroll/zr_v_scroll_layer.h"
#include "framework/skeleton/zr_skeleton_animation.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "framework/zr_button.h"
#include "framework/zr_sprite.h"
#include "framework/zr_sprite_image_view.h"

using engine::Node;

namespace {

/// Whether `node` is `ancestor` or lies under it.
bool isInSubtree(const Node* node, const Node* ancestor) {
  // Climbs the parent chain, so the cost is the node's depth and not the size of the subtree. A
  // null node or a null ancestor gives false.
  for (const Node* n = node; n != nullptr; n = n->getParent()) {
    if (n == ancestor) return true;
  }
  return false;
}

}  // namespace

ZRLayerJson::~ZRLayerJson() = default;

// ---------------------------------------------------------------- creation and the file

ZRLayerJson* ZRLayerJson::create(const std::string& file) {
  // The tree is owned here and freed on return, so no pointer into it may outlive this call.
  std::unique_ptr<ZRJson> json = readJsonFromFile(file);
  if (json == nullptr) return nullptr;  // missing or not JSON: logged by the reader
  if (!json->isObject()) {
    engine::logWarning("layout %s: %s", file.c_str(), "the top level is not an object");
    return nullptr;
  }
  ZRLayerJson* layer = nullptr;
  // Any object without a "widgetTree" member goes to the version-2 reader, even an empty one.
  if (isJson1x(json.get())) {
    layer = ZRLayerJson1x::createFromJson(json.get(), file);
  } else {
    layer = ZRLayerJson2x::createFromJson(json.get(), file);
  }
  return layer;
}

std::string ZRLayerJson::readJsonFileData(const std::string& file) {
  std::string data;
  if (!engine::FileUtils::shared().readFile(file, &data, engine::FileUtils::FileKind::Layout))
    data.clear();  // logged there
  return data;
}

std::unique_ptr<ZRJson> ZRLayerJson::readJsonFromFile(const std::string& file) {
  return ZRJson::parseFile(file);
}

// Only the presence of the member counts: "widgetTree" with the value null still makes it version
// 1.
bool ZRLayerJson::isJson1x(const ZRJson* json) {
  return json != nullptr && json->get("widgetTree") != nullptr;
}

const ZRJson* ZRLayerJson::Json_getItemAt(const ZRJson* json, int index) {
  // at() checks only the upper end, so negative indexes are turned away before the cast to an
  // unsigned type.
  if (json == nullptr || index < 0) return nullptr;
  return json->at(static_cast<size_t>(index));
}

bool ZRLayerJson::Json_getBool(const ZRJson* json, const char* key, bool fallback) {
  if (json == nullptr || key == nullptr) return fallback;
  return json->getBool(key, fallback);
}

// Resets the layer so that it can be read again: the old children and the registry go together.
// The file name is stored because later log lines use it.
bool ZRLayerJson::initFromJson(const ZRJson* json, const std::string& file) {
  jsonFileName_ = file;
  removeAllChildrenWithCleanup(true);
  // Backgrounds of an earlier reading live in the protected node.
  if (hasProtectedNode()) getProtectedNode()->removeAllChildrenWithCleanup(true);
  // The two lists are parallel: entry i of one belongs to entry i of the other, so they must
  // change together.
  subKeys_.clear();
  subNodes_.clear();
  return true;
}

// ---------------------------------------------------------------- look-ups

int ZRLayerJson::getSubNodeIndexByKey(const std::string& key) const {
  // Keys may repeat, since addSubNode does not check them. The first match wins, and later ones
  // can be reached only by index.
  for (size_t i = 0; i < subKeys_.size(); ++i) {
    if (subKeys_[i] == key) return static_cast<int>(i);
  }
  return -1;
}

const char* ZRLayerJson::getSubKeyByIndex(int index) const {
  if (index < 0 || index >= getSubNodeCount()) {
    engine::logWarning("layout %s: sub-node index %d is out of range", jsonFileName_.c_str(),
                       index);
    return nullptr;
  }
  // The text belongs to the registry; copy it if it must survive a change to the entries.
  return subKeys_[static_cast<size_t>(index)].c_str();
}

const char* ZRLayerJson::getSubKeyByNode(const Node* node) const {
  // Without this check a null argument would match the first entry whose node is gone.
  if (node == nullptr) return nullptr;
  for (size_t i = 0; i < subNodes_.size(); ++i) {
    if (subNodes_[i].get() == node) return subKeys_[i].c_str();
  }
  return nullptr;
}

Node* ZRLayerJson::getSubNodeByIndex(int index) const {
  // Unlike getSubKeyByIndex this stays silent, because getSubNode passes on the -1 of an unknown
  // key as a normal case.
  if (index < 0 || index >= getSubNodeCount()) return nullptr;
  return subNodes_[static_cast<size_t>(index)].get();
}

Node* ZRLayerJson::getSubNode(const std::string& key) const {
  return getSubNodeByIndex(getSubNodeIndexByKey(key));
}

ZRBase* ZRLayerJson::getSubBase(const std::string& key) const {
  return ZRBase::convertToZRBase(getSubNode(key));
}

ZRSprite* ZRLayerJson::getSubSprite(const std::string& key) const {
  return getSubNodeAs<ZRSprite>(key);
}

ZRSpriteImageView* ZRLayerJson::getSubImageView(const std::string& key) const {
  return getSubNodeAs<ZRSpriteImageView>(key);
}

ZRButton* ZRLayerJson::getSubButton(const std::string& key) const {
  return getSubNodeAs<ZRButton>(key);
}

ZRSkeletonAnimation* ZRLayerJson::getSubSkeleton(const std::string& key) const {
  return getSubNodeAs<ZRSkeletonAnimation>(key);
}

ZRScrollLayer* ZRLayerJson::getSubScrollLayer(const std::string& key) const {
  return getSubNodeAs<ZRScrollLayer>(key);
}

ZRLayer* ZRLayerJson::getSubLayer(const std::string& key) const {
  return getSubNodeAs<ZRLayer>(key);
}

engine::Label* ZRLayerJson::getSubLabel(const std::string& key) const {
  return getSubNodeAs<engine::Label>(key);
}

engine::ParticleSystemQuad* ZRLayerJson::getSubParticle(const std::string& key) const {
  return getSubNodeAs<engine::ParticleSystemQuad>(key);
}

ZRLayerJson* ZRLayerJson::getSubLayerJson(const std::string& key) const {
  return getSubNodeAs<ZRLayerJson>(key);
}

engine::TMXTiledMap* ZRLayerJson::getSubTMXTiledMap(const std::string& key) const {
  return getSubNodeAs<engine::TMXTiledMap>(key);
}

// ---------------------------------------------------------------- changing the registry

void ZRLayerJson::addSubNode(const std::string& key, Node* node) {
  subKeys_.push_back(key);
  subNodes_.emplace_back(node);
}

void ZRLayerJson::setSubNode(const std::string& key, Node* node) {
  // Only the registry changes: neither the old nor the new node is renamed or moved in the tree.
  // replaceSubNode does the full exchange.
  int index = getSubNodeIndexByKey(key);
  if (index < 0) {
    addSubNode(key, node);
    return;
  }
  subNodes_[static_cast<size_t>(index)] = node;
}

void ZRLayerJson::registerNode(const std::string& key, Node* node) {
  // Gives the node the same name as its registry key. The node is used at once, so it must not be
  // null.
  node->setName(key);
  addSubNode(key, node);
}

void ZRLayerJson::dropEntriesIf(const std::function<bool(const Node*)>& drop) {
  // Compacts both lists in place and keeps their order. With four entries and the second dropped,
  // the third and fourth move to positions 1 and 2 and the lists shrink to three. Indexes looked
  // up earlier may be stale afterwards.
  size_t out = 0;
  for (size_t i = 0; i < subNodes_.size(); ++i) {
    Node* entry = subNodes_[i].get();
    if (entry == nullptr || drop(entry)) continue;
    // While nothing has been dropped yet, both positions are the same, and moving a string onto
    // itself could lose its text.
    if (out != i) {
      subKeys_[out] = std::move(subKeys_[i]);
      subNodes_[out] = subNodes_[i];
    }
    ++out;
  }
  subKeys_.resize(out);
  subNodes_.resize(out);
}

void ZRLayerJson::dropEntriesOfSubtree(const Node* node) {
  // Entries of nodes that are already gone go too.
  dropEntriesIf([node](const Node* entry) { return isInSubtree(entry, node); });
}

void ZRLayerJson::alignVerticalListToTop(Node* list) {
  // front() below needs at least one child.
  if (list->getChildren().empty()) return;
  Node* first = list->getChildren().front().get();
  // The first child alone decides the shift. With y 300, height 100 and anchor 0.5 its top edge is
  // at 350; in a list 320 high, every child moves down by 30, so the first ends at y 270.
  float top =
      first->getPositionY() + first->getContentSize().height * (1.0f - first->getAnchorPoint().y);
  float height = list->getContentSize().height;
  // Children are only ever moved down; a first child that already fits stays put. The negated test
  // also stops a NaN from reaching the positions.
  if (!(top > height)) return;
  float shift = top - height;
  for (const auto& child : list->getChildren()) {
    child->setPositionY(child->getPositionY() - shift);
    if (ZRBase* base = ZRBase::convertToZRBase(child.get())) base->saveCurrentPosition();
  }
}

void ZRLayerJson::removeSubNode(const std::string& key, bool cleanup) {
  // Held strongly, so the node stays alive until the end of this method even when the tree had the
  // last reference.
  engine::RefPtr<Node> node = getSubNode(key);
  if (!node) return;
  // Drop the entries first: the registry must not hold descendants of a node leaving the tree.
  dropEntriesOfSubtree(node.get());
  node->removeFromParentAndCleanup(cleanup);
}

// The entry keeps its key and gets the new node, which also takes the old one's place in the tree.
// If the old node is already gone, only the entry changes.
void ZRLayerJson::replaceSubNode(const std::string& key, Node* node, bool copyProperties) {
  int index = getSubNodeIndexByKey(key);
  if (index < 0 || node == nullptr) return;
  engine::RefPtr<Node> old = subNodes_[static_cast<size_t>(index)].get();
  // Going on with the same node would end in removing it from the tree.
  if (old.get() == node) return;
  engine::RefPtr<Node> replacement = node;  // held across the tree changes below
  if (old) {
    // Name, z-order and tag are handed over in any case; copyProperties governs only position,
    // scale, rotation, opacity and colour.
    replacement->setName(old->getName());
    if (copyProperties) {
      replacement->setPosition(old->getPosition());
      replacement->setScale(old->getScaleX(), old->getScaleY());
      replacement->setRotation(old->getRotation());
      replacement->setOpacity(old->getOpacity());
      replacement->setColor(old->getColor());
    }
    Node* parent = old->getParent();
    // If the old node's parent lies inside the replacement, adding the replacement there would
    // close a cycle in the tree, so that step is left out.
    if (parent != nullptr && !isInSubtree(parent, replacement.get())) {
      // A node has one parent at a time, so it leaves its present one first. No cleanup is asked
      // for, as it is about to be added again.
      if (replacement->getParent() != nullptr) replacement->removeFromParentAndCleanup(false);
      parent->addChild(replacement.get(), old->getLocalZOrder(), old->getTag());
    }
    // The old node's descendants leave with it; their entries go, the replaced entry stays.
    for (size_t i = 0; i < subNodes_.size(); ++i) {
      if (static_cast<int>(i) == index) continue;
      Node* entry = subNodes_[i].get();
      if (entry != nullptr && isInSubtree(entry, old.get()) && entry != replacement.get()) {
        // Blanked rather than erased, so that `index` still points at the replaced entry when it
        // is written below. Further entries of the old node itself are blanked too.
        subNodes_[i] = nullptr;
      }
    }
    old->removeFromParentAndCleanup(true);
  }
  subNodes_[static_cast<size_t>(index)] = replacement.get();
  // Compact away the dropped entries (the replaced one now holds the new node).
  dropEntriesIf([](const Node*) { return false; });
}

ZRBase* ZRLayerJson::setSubNodeOnClick(const std::string& key, ZRTouchCallback callback,
                                       int effectType, int priority, bool swallows) {
  // An unknown key, or a node that is not a framework node, gives null and nothing is set.
  ZRBase* base = getSubBase(key);
  if (base == nullptr) return nullptr;
  base->setOnClick(std::move(callback));
  // Values other than 0 and 1 leave the present click effect as it is.
  if (effectType == 0) {
    base->noClickMoveEffect();
  } else if (effectType == 1) {
    base->defaultClickMoveEffect();
  }
  base->setTouchSwallowsTouches(swallows);
  base->setTouchPriority(priority);
  return base;
}

// ---------------------------------------------------------------- the node factory

Node* ZRLayerJson::createJsonNodeByType(const std::string& name, int type, const std::string& file,
                                        const std::string& secondFile, bool horizontal) {
  // The type alone picks the class; the files matter only for skeletons and the direction only for
  // scrolling types. An unlisted type gives null, so callers must check the result.
  switch (type) {
    case kJsonNodeLayer:
      return ZRLayer::create();
    case kJsonNodeSprite:
      return ZRSprite::create();
    case kJsonNodeLabel:
    case kJsonNodeBMFont:
      return engine::Label::create();
    case kJsonNodeButton:
      return ZRButton::create();
    case kJsonNodeSkeleton: {
      // Nodes of the same files share the cached data.
      if (ZRSkeletonData* cached = ZRSkeletonDataCache::getInstance()->getSkeletonData(file)) {
        ZRSkeletonAnimation* skeleton = ZRSkeletonAnimation::createWithData(cached);
        if (skeleton != nullptr) {
          // createWithData receives the data but not the file names, so both are set here;
          // createWithFile is given them directly.
          skeleton->setSkeletonDataFile(file);
          skeleton->setAtlasFile(secondFile);
        }
        return skeleton;
      }
      return ZRSkeletonAnimation::createWithFile(file, secondFile, 1.0f);
    }
    case kJsonNodeScrollView:
    case kJsonNodeListView:
    case kJsonNodePageView:
      // Scroll, list and page views all become the same two classes, told apart only by direction.
      if (horizontal) return ZRHScrollLayer::create();
      return ZRVScrollLayer::create();
    default:
      return nullptr;
  }
}
