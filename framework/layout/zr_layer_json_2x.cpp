// ZRLayerJson2x: reading version-2 layout files into nodes and a master timeline, playing
// copies of it, and the scan of the resources such a file names.
#include "framework/layout/zr_layer_json_2x.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/render/label.h"
#include "engine/render/particle_system_quad.h"
#include "engine/render/scale9_sprite.h"
#include "engine/render/sprite.h"
#include "engine/render/tmx_tiled_map.h"
#include "engine/scene/layer_color.h"
#include "framework/layout/layout_read_utils.h"
#include "framework/layout/preload_json_resource_info.h"
#include "framework/layout/zr_layer_json_preload.h"
#include "framework/scroll/zr_scroll_layer.h"
#include "framework/skeleton/zr_skeleton_animation.h"
#include "framework/utils/zr_utils.h"
#include "framework/zr_button.h"
#include "framework/zr_sprite.h"
#include "framework/zr_sprite_image_view.h"

using engine::Node;
using layout_read::clampByte;
using layout_read::fullPathOrName;
using layout_read::twoDecimalsOf;

namespace {

const ZRJson kMissing;  // a null value: every reading gives its default

/// The member, or a null value (so that readings give their defaults).
const ZRJson* member(const ZRJson* json, const char* key) {
  // A null `json` is accepted as well, so calls nest without checks: member(member(json,
  // "Content"), "Content") on an empty object ends at kMissing, not at null.
  const ZRJson* value = json != nullptr ? json->get(key) : nullptr;
  return value != nullptr ? value : &kMissing;
}

/// The "Path" of a file object, "" when there is none.
std::string filePathOf(const ZRJson* json, const char* key) {
  // Unlike member(), this needs a non-null `json`. An absent object and an object without "Path"
  // both give "", which the callers take as "no file named".
  const ZRJson* file = json->get(key);
  if (file == nullptr) return {};
  return file->getString("Path", "");
}

// A missing object, or a missing axis in it, reads as 0, so a node without a "Position" lands at
// its parent's origin.
engine::Vec2 positionOf(const ZRJson* json, const char* key) {
  const ZRJson* p = member(json, key);
  return {twoDecimalsOf(p, "X", 0.0f), twoDecimalsOf(p, "Y", 0.0f)};
}

/// A size object, or nothing when the member is missing.
bool sizeOf(const ZRJson* json, const char* key, engine::Size* size) {
  // `*size` is left untouched when false is returned, so callers can tell "no size written" from a
  // written size of 0 by 0 and then keep the size the node already has.
  const ZRJson* s = json->get(key);
  if (s == nullptr) return false;
  *size = {twoDecimalsOf(s, "X", 0.0f), twoDecimalsOf(s, "Y", 0.0f)};
  return true;
}

// The same "ScaleX"/"ScaleY" pair also carries anchors and gradient directions, hence the caller's
// fallback: 1 for a real scale, 0 for "AnchorPoint" and "ColorVector".
engine::Vec2 scaleOf(const ZRJson* json, const char* key, float fallback) {
  const ZRJson* s = member(json, key);
  return {twoDecimalsOf(s, "ScaleX", fallback), twoDecimalsOf(s, "ScaleY", fallback)};
}

engine::Color3B colorOf(const ZRJson* json, const char* key) {
  return layout_read::colorOf(member(json, key), "R", "G", "B");
}

engine::BlendFunc blendOf(const ZRJson* json, const char* key) {
  const ZRJson* b = member(json, key);
  // Negative factors are raised to 0 before the cast; a written -1 would otherwise wrap to
  // 4294967295 as an unsigned value.
  return {static_cast<uint32_t>(std::max(0, b->getInt("Src", 1))),
          static_cast<uint32_t>(std::max(0, b->getInt("Dst", 771)))};
}

/// A text label's "HorizontalAlignmentType": left when missing, the named side for
/// "HT_Left", "HT_Center" and "HT_Right", right for any other value.
engine::TextHAlignment horizontalAlignmentOf(const ZRJson* value) {
  if (value == nullptr || value->text() == "HT_Left") return engine::TextHAlignment::Left;
  if (value->text() == "HT_Center") return engine::TextHAlignment::Center;
  return engine::TextHAlignment::Right;
}

/// A text label's "VerticalAlignmentType": top when missing, the named side for "VT_Top",
/// "VT_Center" and "VT_Bottom", bottom for any other value.
engine::TextVAlignment verticalAlignmentOf(const ZRJson* value) {
  if (value == nullptr || value->text() == "VT_Top") return engine::TextVAlignment::Top;
  if (value->text() == "VT_Center") return engine::TextVAlignment::Center;
  return engine::TextVAlignment::Bottom;
}

/// Kinds whose file entries may be marked editor-only or layout-only.
bool hasSpriteOptions(int kind) {
  // Only these kinds look at the two marks in readNode; on a panel, label or scroll layer they
  // have no effect there.
  return kind == kJsonNodeSprite || kind == kJsonNodeImageView || kind == kJsonNodeButton ||
         kind == kJsonNodeSkeleton;
}

}  // namespace

ZRLayerJson2x::~ZRLayerJson2x() = default;

// ---------------------------------------------------------------- creation

ZRLayerJson2x* ZRLayerJson2x::create(const std::string& file) {
  auto* layer = new ZRLayerJson2x();
  return engine::autoreleaseIfInitialised(layer, layer->initFromJsonFile(file));
}

// The caller keeps ownership of `json`; it is only read while the layer is being built.
ZRLayerJson2x* ZRLayerJson2x::createFromJson(const ZRJson* json, const std::string& file) {
  auto* layer = new ZRLayerJson2x();
  return engine::autoreleaseIfInitialised(layer, layer->initFromJson(json, file));
}

// Runs init() alone, so the layer has no tree and no timeline yet. createJsonNodeByType uses it
// for nested layouts, which are filled in a later step.
ZRLayerJson2x* ZRLayerJson2x::createEmpty() {
  auto* layer = new ZRLayerJson2x();
  return engine::autoreleaseIfInitialised(layer, layer->init());
}

bool ZRLayerJson2x::initFromJsonFile(const std::string& file) {
  // The parsed document is freed when this function returns, so nothing built from it, neither
  // nodes nor timeline, may keep a pointer into it.
  std::unique_ptr<ZRJson> json = readJsonFromFile(file);
  if (json == nullptr) return false;  // missing or not JSON: logged by the reader
  return initFromJson(json.get(), file);
}

// The tree is built first and the master timeline second, because the timeline is then applied to
// this layer and its nodes have to exist by then. False is returned when init() fails or the top
// level is not an object; a file without "ObjectData" only logs a warning and still gives a
// usable, empty layer.
bool ZRLayerJson2x::initFromJson(const ZRJson* json, const std::string& file) {
  if (!init()) return false;
  ZRLayerJson::initFromJson(json, file);
  // Drops the timeline of an earlier reading, so a file without animations does not leave the old
  // one playable.
  if (timeline_) timeline_ = nullptr;
  if (json == nullptr || !json->isObject()) {
    engine::logWarning("layout %s: %s", file.c_str(), "the top level is not an object");
    return false;
  }
  // The data sits two levels down, in a "Content" inside a "Content". If either is absent this is
  // kMissing, the look-up of "ObjectData" finds nothing, and the warning below is logged.
  const ZRJson* content = member(member(json, "Content"), "Content");
  if (const ZRJson* root = content->get("ObjectData"); root != nullptr && root->isObject()) {
    readNode(root, this);
  } else {
    engine::logWarning("layout %s: %s", file.c_str(), "there is no \"ObjectData\" object");
  }
  // Null means that there is nothing to play; timeline_ then stays null, and the play methods
  // check for that before they use it.
  if (ZRActionTimeline* timeline = ZRActionTimeline::createActionTimeline(content)) {
    timeline->setTag(kTimelineActionTag);
    timeline_ = timeline;
    timeline->gotoFrame(this);
  }
  return true;
}

// Exact, case-sensitive match against a fixed table. Several names share one kind, for example
// "PanelObjectData" and "SingleNodeObjectData" are both layers. Both readNode and the resource
// scan go through here, so a new row changes what is built and what is preloaded.
int ZRLayerJson2x::kindOfCtype(const char* ctype) {
  if (ctype == nullptr) return kJsonNodeUnknown;
  // Views: the lengths are compared before the bytes.
  static constexpr struct {
    std::string_view ctype;
    int kind;
  } kKinds[] = {
      {"SpriteObjectData", kJsonNodeSprite},
      {"GVSpriteObjectData", kJsonNodeSprite},
      {"ImageViewObjectData", kJsonNodeImageView},
      {"PanelObjectData", kJsonNodeLayer},
      {"LayerObjectData", kJsonNodeLayer},
      {"SingleNodeObjectData", kJsonNodeLayer},
      {"GVOssaObjectData", kJsonNodeSkeleton},
      {"ButtonObjectData", kJsonNodeButton},
      {"TextObjectData", kJsonNodeLabel},
      {"TextBMFontObjectData", kJsonNodeBMFont},
      {"ListViewObjectData", kJsonNodeListView},
      {"ScrollViewObjectData", kJsonNodeScrollView},
      {"PageViewObjectData", kJsonNodePageView},
      {"ParticleObjectData", kJsonNodeParticle},
      {"ProjectNodeObjectData", kJsonNodeLayerJson},
      {"GameMapObjectData", kJsonNodeTMXTiledMap},
  };
  // Built only after the null check above, since constructing a string_view from a null pointer is
  // undefined.
  const std::string_view name(ctype);
  for (const auto& entry : kKinds) {
    if (name == entry.ctype) return entry.kind;
  }
  return kJsonNodeUnknown;
}

// Handles the kinds that version 2 makes differently and leaves the others to the base factory.
// `file` matters here only for particles and tile maps; the remaining arguments are just passed
// on.
Node* ZRLayerJson2x::createJsonNodeByType(const std::string& name, int type,
                                          const std::string& file, const std::string& secondFile,
                                          bool horizontal) {
  Node* node = nullptr;
  switch (type) {
    case kJsonNodeImageView:
      node = ZRSpriteImageView::create();
      break;
    case kJsonNodeParticle:
      node = engine::ParticleSystemQuad::create(file);
      break;
    case kJsonNodeLayerJson:
      // Made empty on purpose: readJsonNodeOptionsLayerJson must hand over the include chain
      // before the nested file is read.
      node = createEmpty();
      break;
    case kJsonNodeTMXTiledMap:
      node = engine::TMXTiledMap::create(file);
      break;
    default:
      node = ZRLayerJson::createJsonNodeByType(name, type, file, secondFile, horizontal);
      break;
  }
  if (node != nullptr) {
    // With cascading on, a colour or opacity set on this node, by the file or by an animation,
    // also reaches its children.
    node->setCascadeColorEnabled(true);
    node->setCascadeOpacityEnabled(true);
  }
  return node;
}

// ---------------------------------------------------------------- nodes

Node* ZRLayerJson2x::readNode(const ZRJson* json, Node* self) {
  // Works in a fixed order: create the node, apply the options of its kind, apply the general
  // options, register it, then recurse into "Children". The general step reads the content size
  // that the kind's options have set, so the two must not be swapped.
  if (json == nullptr || !json->isObject()) return nullptr;
  const bool isRoot = self != nullptr;
  // The root describes the layer itself, whatever its "ctype".
  int kind = isRoot ? kJsonNodeLayer : kindOfCtype(json->getString("ctype", nullptr));
  // An unknown "ctype" drops the node together with its whole subtree, because the children are
  // read only further down.
  if (kind == kJsonNodeUnknown) return nullptr;
  const std::string name = json->getString("Name", "");

  // Holds a reference while the subtree is read and the hooks run. It is released on return, so
  // the caller has to take its own at once, as the child loop below does.
  engine::RefPtr<Node> node = self;
  bool layoutOnly = false;
  if (!isRoot && hasSpriteOptions(kind)) {
    // Tested before "LayoutOnly", so an entry with both marks is skipped altogether.
    if (json->getBool("EditorOnly", false)) return nullptr;
    layoutOnly = json->getBool("LayoutOnly", false);
  }
  if (layoutOnly) {
    // A placeholder of the editor: a plain node keeps the place, the name and the children.
    node = Node::create();
  } else if (!isRoot) {
    // The kinds with a reader of their own here need something from the file at creation, such as
    // a path or a scroll direction. The rest are created bare and get their content in the second
    // switch.
    switch (kind) {
      case kJsonNodeSkeleton:
        node = readJsonNodeOptionsOssa(json, name);
        break;
      case kJsonNodeScrollView:
      case kJsonNodeListView:
      case kJsonNodePageView:
        node = readJsonNodeOptionsScrollLayer(json, name, kind);
        break;
      case kJsonNodeParticle:
        node = readJsonNodeOptionsParticle(json, name);
        break;
      case kJsonNodeTMXTiledMap:
        node = readJsonNodeOptionsTMXTiledMap(json, name);
        break;
      default:
        node = createJsonNodeByType(name, kind, {}, {}, false);
        break;
    }
  }
  // Reached with null when a required file is not named or creation failed; the children are then
  // not read either.
  if (!node) return nullptr;

  if (!layoutOnly) {
    switch (kind) {
      case kJsonNodeLayer:
        readJsonNodeOptionsLayer(json, node.get());
        break;
      case kJsonNodeSprite:
        readJsonNodeOptionsSprite(json, node.get());
        break;
      case kJsonNodeImageView:
        readJsonNodeOptionsImageView(json, node.get());
        break;
      case kJsonNodeButton:
        readJsonNodeOptionsButton(json, node.get());
        break;
      case kJsonNodeLabel:
        readJsonNodeOptionsLabel(json, node.get());
        break;
      case kJsonNodeBMFont:
        readJsonNodeOptionsBMFont(json, node.get());
        break;
      case kJsonNodeLayerJson:
        readJsonNodeOptionsLayerJson(json, node.get());
        break;
      default:
        break;
    }
  }
  node->setName(name);
  // A placeholder is passed as kJsonNodeUnknown, so it gets position, scale, colour and so on, but
  // not the anchor handling that layers need.
  readJsonNodeOptionsGeneral(json, node.get(), layoutOnly ? kJsonNodeUnknown : kind);
  // Registration comes before the children are read, so a parent is registered ahead of its
  // descendants. readJsonNodeCompleted below runs in the opposite order, innermost nodes first.
  if (!isRoot) addSubNode(name, node.get());

  if (const ZRJson* children = json->get("Children"); children != nullptr) {
    // Counts only the children that were really made, so skipped entries leave no gap: with A, an
    // unknown entry and B, A gets 1 x kChildZOrderStep and B gets 2 x kChildZOrderStep.
    int added = 0;
    for (const ZRJson& childJson : children->children()) {
      engine::RefPtr<Node> child = readNode(&childJson, nullptr);
      if (!child) continue;
      ++added;
      node->addChild(child.get(), kChildZOrderStep * added);
      // Taken after the child has all its options and its parent, so what is saved is the state
      // the file describes.
      if (ZRBase* base = ZRBase::convertToZRBase(child.get())) base->saveCurrentProperties();
      // The kind is worked out again because readNode returns just the node. A scroll child has
      // already received its own children by now, as the recursion finished them.
      const int childKind = kindOfCtype(childJson.getString("ctype", nullptr));
      if (childKind == kJsonNodeScrollView || childKind == kJsonNodeListView ||
          childKind == kJsonNodePageView) {
        // Placed in its parent, the scroll layer takes its items and window from what it holds.
        if (auto* scroll = dynamic_cast<ZRScrollLayer*>(child.get())) {
          scroll->initWithSubNodes(childJson.getBool("ClipAble", false));
        }
      }
    }
  }

  // Has to follow the child loop, since the items to align are added there. It still comes before
  // initWithSubNodes, which the parent's loop calls once this list has been returned.
  if (kind == kJsonNodeListView && !layoutOnly &&
      std::string_view(json->getString("DirectionType", "")) == "Vertical") {
    alignVerticalListToTop(node.get());
  }

  if (!isRoot) readJsonNodeCompleted(name, node.get());
  return node.get();
}

// Applies what all kinds share. `type` steers just two things: the anchor handling of layers and
// the colour of text labels.
void ZRLayerJson2x::readJsonNodeOptionsGeneral(const ZRJson* json, Node* node, int type) {
  node->setTag(json->getInt("Tag", -1));
  engine::Vec2 anchor = scaleOf(json, "AnchorPoint", 0.0f);
  node->setAnchorPoint(anchor);
  // A layer can ignore its anchor when positioned. With an anchor of (0.5, 0.5) the written
  // position means the centre, so that is switched off; with (0, 0) both readings give the same
  // place and nothing needs changing.
  if (type == kJsonNodeLayer && (anchor.x != 0.0f || anchor.y != 0.0f)) {
    node->setIgnoreAnchorPointForPosition(false);
  }
  node->setPosition(positionOf(json, "Position"));
  engine::Vec2 scale = scaleOf(json, "Scale", 1.0f);
  node->setScale(scale.x, scale.y);
  // The skews are set only when written: the editor writes them with the rotation, and a
  // missing one must not undo "Rotation".
  if (json->get("Rotation") != nullptr) node->setRotation(twoDecimalsOf(json, "Rotation", 0.0f));
  if (json->get("RotationSkewX") != nullptr) {
    node->setRotationSkewX(twoDecimalsOf(json, "RotationSkewX", 0.0f));
  }
  if (json->get("RotationSkewY") != nullptr) {
    node->setRotationSkewY(twoDecimalsOf(json, "RotationSkewY", 0.0f));
  }
  // For a text label "CColor" is the text colour, which readJsonNodeOptionsLabel has already set;
  // tinting the node too would multiply the colour in twice.
  if (type != kJsonNodeLabel) layout_read::setColorOf(node, colorOf(json, "CColor"));
  node->setVisible(json->getBool("VisibleForFrame", true));
  layout_read::setOpacityOf(node, clampByte(json->getInt("Alpha", 255)));
  if (ZRBase* base = ZRBase::convertToZRBase(node)) {
    base->setUserString(json->getString("UserData", ""));
    base->setAnimationActionTag(json->getInt("ActionTag", 0));
    // Only the presence of the key counts here, its value is not read. The node becomes clickable
    // over its whole content size, which is why the size must be final before this runs.
    if (json->get("CallBackName") != nullptr) {
      base->setTouchSwallowsTouches(true);
      base->setClickAble(true);
      base->noClickMoveEffect();
      const engine::Size& size = node->getContentSize();
      base->setCustomizeTouchRect({0.0f, 0.0f, size.width, size.height}, true);
    }
  }
}

// Builds up to two backgrounds, a colour and a picture, sized to the node's present content size,
// so the caller must set "Size" first. Returns true if at least one was added, and false for a
// node that is not a ZRLayer.
bool ZRLayerJson2x::addLayerBackground(const ZRJson* json, Node* node) {
  auto* layer = dynamic_cast<ZRLayer*>(node);
  if (layer == nullptr) return false;
  const engine::Size size = node->getContentSize();
  std::vector<Node*> backgrounds;
  const int combo = json->getInt("ComboBoxIndex", 0);
  const uint8_t alpha = clampByte(json->getInt("BackColorAlpha", 255));
  // 1 is a plain colour and 2 a gradient; any other value, including the default 0, gives no
  // colour. The picture below does not depend on this choice.
  if (combo == 1) {
    engine::Color3B c = colorOf(json, "SingleColor");
    backgrounds.push_back(
        engine::LayerColor::create({c.r, c.g, c.b, alpha}, size.width, size.height));
  } else if (combo == 2) {
    engine::Color3B from = colorOf(json, "FirstColor");
    engine::Color3B to = colorOf(json, "EndColor");
    engine::Vec2 vector = scaleOf(json, "ColorVector", 0.0f);
    engine::LayerGradient* gradient = engine::LayerGradient::create(
        {from.r, from.g, from.b, alpha}, {to.r, to.g, to.b, alpha}, vector);
    if (gradient != nullptr) gradient->setContentSize(size);
    backgrounds.push_back(gradient);
  }
  // Pushed after the colour. Both are added with z-order 0, where the order of adding decides, so
  // the picture is drawn over the colour.
  std::string picture = filePathOf(json, "FileData");
  if (!picture.empty()) {
    if (json->getBool("Scale9Enable", false)) {
      engine::Rect insets{
          json->getFloat("Scale9OriginX", 0.0f), json->getFloat("Scale9OriginY", 0.0f),
          json->getFloat("Scale9Width", 0.0f), json->getFloat("Scale9Height", 0.0f)};
      engine::Scale9Sprite* sprite = engine::Scale9Sprite::create(picture, {}, insets);
      // The nine-slice picture is stretched to the layer, while the plain sprite in the other
      // branch keeps the size of its picture.
      if (sprite != nullptr) sprite->setPreferredSize(size);
      backgrounds.push_back(sprite);
    } else {
      backgrounds.push_back(engine::Sprite::create(picture));
    }
  }
  bool added = false;
  for (Node* background : backgrounds) {
    if (background == nullptr) continue;  // a missing picture was logged by the cache
    // Centred in the layer: for a size of 200 by 100 the middle of the background is put at (100,
    // 50). The anchor has to count for this, and colour layers can ignore theirs, hence the
    // explicit false.
    background->setAnchorPoint({0.5f, 0.5f});
    background->setIgnoreAnchorPointForPosition(false);
    background->setPosition(size.width / 2.0f, size.height / 2.0f);
    // Goes into the protected node and not among the normal children, so code that walks the
    // layer's children does not meet it.
    layer->getProtectedNode()->addChild(background, 0, kBackgroundTag);
    added = true;
  }
  return added;
}

// The size comes first because both the clip area and the backgrounds are measured from it.
void ZRLayerJson2x::readJsonNodeOptionsLayer(const ZRJson* json, Node* node) {
  engine::Size size;
  if (sizeOf(json, "Size", &size)) node->setContentSize(size);
  if (json->getBool("ClipAble", false)) {
    if (auto* layer = dynamic_cast<ZRLayer*>(node)) {
      const engine::Size& s = node->getContentSize();
      layer->setClipArea({0.0f, 0.0f, s.width, s.height}, false);
    }
  }
  addLayerBackground(json, node);
}

// Also run for image views and buttons, through readJsonNodeOptionsImageView, which is why each
// step checks the actual type of the node.
void ZRLayerJson2x::readJsonNodeOptionsSprite(const ZRJson* json, Node* node) {
  std::string picture = filePathOf(json, "FileData");
  if (!picture.empty()) {
    // A picture that cannot be loaded leaves the node empty (the cache names it in the log).
    if (auto* sprite = dynamic_cast<ZRSprite*>(node)) sprite->initWithFile(picture, true);
  }
  // Flips are set even when not written, so a missing key means "not flipped".
  const bool flipX = json->getBool("FlipX", false);
  const bool flipY = json->getBool("FlipY", false);
  if (auto* view = dynamic_cast<ZRSpriteImageView*>(node)) {
    // The view's picture is its nine-slice sprite.
    view->getScale9Sprite()->setFlippedX(flipX);
    view->getScale9Sprite()->setFlippedY(flipY);
  } else if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
    sprite->setFlippedX(flipX);
    sprite->setFlippedY(flipY);
  }
  if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
    // Pictures are loaded premultiplied, which the default blend already suits: only a
    // written blend is applied.
    if (json->get("BlendFunc") != nullptr) sprite->setBlendFunc(blendOf(json, "BlendFunc"));
  }
}

void ZRLayerJson2x::readJsonNodeOptionsImageView(const ZRJson* json, Node* node) {
  readJsonNodeOptionsSprite(json, node);
  engine::Size size;
  // Applied after the picture, so that a written size is what remains and not the size the picture
  // brought with it. Without a "Size" the node is left as loading made it.
  if (sizeOf(json, "Size", &size)) node->setContentSize(size);
  if (json->getBool("Scale9Enable", false)) {
    if (auto* view = dynamic_cast<ZRSpriteImageView*>(node)) {
      // The insets are in place before nine-slice drawing is switched on, so it starts with the
      // written values.
      view->setCapInsets(
          {json->getFloat("Scale9OriginX", 0.0f), json->getFloat("Scale9OriginY", 0.0f),
           json->getFloat("Scale9Width", 0.0f), json->getFloat("Scale9Height", 0.0f)});
      view->setScale9Enabled(true);
    }
  }
}

void ZRLayerJson2x::readJsonNodeOptionsButton(const ZRJson* json, Node* node) {
  // A button takes everything an image view can have, then adds its state pictures and its title.
  readJsonNodeOptionsImageView(json, node);
  auto* button = dynamic_cast<ZRButton*>(node);
  if (button == nullptr) return;
  std::string normal = filePathOf(json, "NormalFileData");
  if (!normal.empty()) {
    button->initWithFile(normal, true);
    button->setNormalFileName(normal);
  }
  std::string disabled = filePathOf(json, "DisabledFileData");
  if (!disabled.empty()) button->setDisabledFileName(disabled);
  std::string pressed = filePathOf(json, "PressedFileData");
  if (!pressed.empty()) {
    button->setSelectedFileName(pressed);
    // The pressed picture is the feedback; darkening it as well would be too much.
    if (!normal.empty() && normal != pressed) button->noClickMoveEffect();
  }
  const char* text = json->getString("ButtonText", "");
  std::string font = filePathOf(json, "FontResource");
  engine::Color3B color = colorOf(json, "TextColor");
  // A missing size gives 14, and a written 0 or negative one is raised to 1.
  float fontSize = static_cast<float>(std::max(1, json->getInt("FontSize", 14)));
  // With a font file the title is set up in one call. Without one the text goes first and its size
  // and colour follow as separate steps.
  if (!font.empty()) {
    button->setTitle(text, font, fontSize, color);
  } else {
    button->setTitle(text);
    button->setTitleFontSize(fontSize);
    button->setTitleColor(color);
  }
  // Comes last, when the state pictures and the title are already known to the button.
  button->setEnabled(json->getBool("DisplayState", true), true);
}

Node* ZRLayerJson2x::readJsonNodeOptionsParticle(const ZRJson* json, const std::string& name) {
  // The file is needed to create the node at all. Returning null here makes readNode drop the
  // entry and its children, with the warning as the only trace.
  std::string file = filePathOf(json, "FileData");
  if (file.empty()) {
    engine::logWarning("layout %s: particle \"%s\" names no file", jsonFileName_.c_str(),
                       name.c_str());
    return nullptr;
  }
  Node* node = createJsonNodeByType(name, kJsonNodeParticle, file, {}, false);
  if (auto* particle = dynamic_cast<engine::ParticleSystemQuad*>(node)) {
    // As with sprites, the blend is touched only when the file writes one.
    if (json->get("BlendFunc") != nullptr) particle->setBlendFunc(blendOf(json, "BlendFunc"));
  }
  return node;
}

Node* ZRLayerJson2x::readJsonNodeOptionsOssa(const ZRJson* json, const std::string& name) {
  std::string skeleton = filePathOf(json, "JsonFile");
  if (skeleton.empty()) {
    engine::logWarning("layout %s: skeleton \"%s\" names no \"JsonFile\"", jsonFileName_.c_str(),
                       name.c_str());
    return nullptr;
  }
  // The atlas is not named in the layout; it is derived from the skeleton's path, so "hero.json"
  // expects "hero.atlas" beside it.
  std::string atlas = skeleton;
  ZRUtils::replace(&atlas, ".json", ".atlas");
  Node* node = createJsonNodeByType(name, kJsonNodeSkeleton, skeleton, atlas, false);
  auto* animation = dynamic_cast<ZRSkeletonAnimation*>(node);
  if (animation == nullptr) return node;  // the files could not be read (logged by the cache)
  if (std::string skin = json->getString("Skin", ""); !skin.empty()) animation->setSkin(skin);
  std::string start = json->getString("Animation", "");
  // Both flags default to true, so a skeleton that names just an "Animation" starts at once and
  // loops. Without a name nothing is played.
  if (json->getBool("AutoPlay", true) && !start.empty()) {
    animation->playAnimation(start, json->getBool("Loop", true), 0);
  }
  return animation;
}

void ZRLayerJson2x::readJsonNodeOptionsLabel(const ZRJson* json, Node* node) {
  auto* label = dynamic_cast<engine::Label*>(node);
  if (label == nullptr) return;
  engine::Size size;
  // The written size counts only with "IsCustomSize"; otherwise the label keeps fitting itself to
  // its text.
  if (json->getBool("IsCustomSize", false) && sizeOf(json, "Size", &size)) {
    label->setDimensions(size.width, size.height);
  }
  label->setAlignment(horizontalAlignmentOf(json->get("HorizontalAlignmentType")),
                      verticalAlignmentOf(json->get("VerticalAlignmentType")));
  const float fontSize = static_cast<float>(std::max(1, json->getInt("FontSize", 14)));
  std::string font = filePathOf(json, "FontResource");
  // Outline and shadow are read only in this branch, so a label without a font file gets neither,
  // even if the flags are set.
  if (!font.empty()) {
    engine::TTFConfig config;
    config.fontFilePath = font;
    config.fontSize = fontSize;
    label->setTTFConfig(config);
    if (json->getBool("OutlineEnabled", false)) {
      engine::Color3B c = colorOf(json, "OutlineColor");
      // A missing width gives 2 and a negative one is raised to 0.
      label->enableOutline({c.r, c.g, c.b, 255}, std::max(0, json->getInt("OutlineSize", 2)));
    }
    if (json->getBool("ShadowEnabled", false)) {
      engine::Color3B c = colorOf(json, "ShadowColor");
      label->enableShadow({c.r, c.g, c.b, 255},
                          {static_cast<float>(json->getInt("ShadowOffsetX", 2)),
                           static_cast<float>(json->getInt("ShadowOffsetY", -2))},
                          0);
    }
  } else {
    label->setSystemFontSize(fontSize);
  }
  engine::Color3B color = colorOf(json, "CColor");
  // Always opaque: transparency comes from "Alpha", which the general options apply to the whole
  // node.
  label->setTextColor({color.r, color.g, color.b, 255});
  label->setString(json->getString("LabelText", ""));
}

// "CColor" is not read here; the general options tint the node with it, because this kind is not
// excluded there as the text label is.
void ZRLayerJson2x::readJsonNodeOptionsBMFont(const ZRJson* json, Node* node) {
  auto* label = dynamic_cast<engine::Label*>(node);
  if (label == nullptr) return;
  std::string font = filePathOf(json, "LabelBMFontFile_CNB");
  if (!font.empty()) label->setBMFontFilePath(font);
  label->setString(json->getString("LabelText", ""));
}

Node* ZRLayerJson2x::readJsonNodeOptionsScrollLayer(const ZRJson* json, const std::string& name,
                                                    int type) {
  // Scroll views keep their direction under a different key from lists and pages. Anything other
  // than "Vertical", including a missing value, means horizontal.
  const char* directionKey = type == kJsonNodeScrollView ? "ScrollDirectionType" : "DirectionType";
  bool horizontal = std::string_view(json->getString(directionKey, "")) != "Vertical";
  Node* node = createJsonNodeByType(name, type, {}, {}, horizontal);
  auto* scroll = dynamic_cast<ZRScrollLayer*>(node);
  if (scroll == nullptr) return node;
  engine::Size size;
  if (sizeOf(json, "Size", &size)) scroll->setContentSize(size);
  // Needs the size set just above. The lock is taken only if a background was really added, so a
  // picture that failed to load does not count.
  if (addLayerBackground(json, scroll)) scroll->lockLayerJsonBackground();
  if (type == kJsonNodePageView) scroll->setPageMode(true);
  return scroll;
}

Node* ZRLayerJson2x::readJsonNodeOptionsTMXTiledMap(const ZRJson* json, const std::string& name) {
  // Same rule as for particles: without a file there is no node, and readNode leaves out the entry
  // and its children.
  std::string file = filePathOf(json, "FileData");
  if (file.empty()) {
    engine::logWarning("layout %s: tile map \"%s\" names no file", jsonFileName_.c_str(),
                       name.c_str());
    return nullptr;
  }
  return createJsonNodeByType(name, kJsonNodeTMXTiledMap, file, {}, false);
}

// Fills the empty layer made by createJsonNodeByType. When the file is missing, refused or
// unreadable the layer stays in the tree, still with its name, position and children from the
// outer file.
void ZRLayerJson2x::readJsonNodeOptionsLayerJson(const ZRJson* json, Node* node) {
  auto* nested = dynamic_cast<ZRLayerJson2x*>(node);
  if (nested == nullptr) return;
  std::string file = filePathOf(json, "FileData");
  if (file.empty()) return;
  // A layout that includes itself, directly or through others, would never end, and one
  // chain of distinct layouts is kept to a depth the stack can take.
  const LayoutIncludeChain chain = includedBy_.including(fullPathOrName(jsonFileName_));
  // An empty answer means allowed. If a.json holds b.json and that holds a.json again, the chain
  // while reading b is a, b, so a is refused and the inner layer stays empty.
  const std::string refusal = chain.refusal(fullPathOrName(file));
  if (!refusal.empty()) {
    engine::logWarning("layout %s: nested layout %s %s; it is left empty", jsonFileName_.c_str(),
                       file.c_str(), refusal.c_str());
    return;
  }
  // Must be set before the file is read, because layouts nested deeper are checked against this
  // chain during that reading.
  nested->includedBy_ = chain;
  nested->initFromJsonFile(file);
}

// ---------------------------------------------------------------- animations

ZRActionTimeline* ZRLayerJson2x::startCopy(bool stopAll, Node* target) {
  // The master in timeline_ is not run itself; each play gets a fresh clone, so stripping ranges
  // or changing the target leaves the master intact. The clone is returned without a reference
  // held here, so callers put it in a RefPtr at once.
  if (!timeline_) return nullptr;
  if (stopAll) {
    // Stops the copies running on this layer; the next line then lets the timeline stop the
    // actions of the nodes below it.
    stopAllAnimation();
    timeline_->stopAllNodeAction(this);
  }
  ZRActionTimeline* copy = timeline_->clone();
  copy->setTag(kTimelineActionTag);
  if (target != nullptr) copy->setAnimationTarget(target);
  return copy;
}

// Plays the whole timeline from frame 0. The copy is attached with runAction before it is told to
// play, an order the other play methods keep too.
void ZRLayerJson2x::playAllAnimation(bool stopAll, bool loop, Node* target) {
  engine::RefPtr<ZRActionTimeline> copy = startCopy(stopAll, target);
  if (!copy) return;
  (target != nullptr ? target : this)->runAction(copy.get());
  copy->gotoFrameAndPlay(0, loop);
}

bool ZRLayerJson2x::hasRange(const std::string& name) const {
  // Silent without a timeline, logged when there is one but it lacks the name.
  if (!timeline_) return false;
  if (timeline_->isAnimationInfoExists(name)) return true;
  engine::logWarning("layout %s: there is no animation \"%s\"", jsonFileName_.c_str(),
                     name.c_str());
  return false;
}

// Shared by playAnimation and playAnimationOnly. An empty name plays everything and still returns
// null, so null does not prove that nothing was started.
ZRActionTimeline* ZRLayerJson2x::playRange(const std::string& name, bool stopAll, bool loop,
                                           Node* target, bool onlyRange) {
  if (name.empty()) {
    playAllAnimation(stopAll, loop, target);
    return nullptr;
  }
  // Checked before startCopy, so a wrong name with `stopAll` does not stop what is playing. It
  // also guarantees a timeline, which is why the copy is used below without a null check.
  if (!hasRange(name)) return nullptr;
  engine::RefPtr<ZRActionTimeline> copy = startCopy(stopAll, target);
  // Cuts the other ranges out of this copy before it runs; the master keeps them all for later
  // plays.
  if (onlyRange) copy->removeOtherAnimationTimeline(name);
  (target != nullptr ? target : this)->runAction(copy.get());
  copy->play(name, loop);
  return copy.get();
}

void ZRLayerJson2x::playAnimation(const std::string& name, bool stopAll, bool loop, Node* target) {
  playRange(name, stopAll, loop, target, false);
}

ZRActionTimeline* ZRLayerJson2x::playAnimationOnly(const std::string& name, bool stopAll, bool loop,
                                                   Node* target) {
  return playRange(name, stopAll, loop, target, true);
}

// Plays a copy on any given node, with position frames taken relative to it. The checks come
// first, so a call that cannot play leaves the target's actions alone.
ZRActionTimeline* ZRLayerJson2x::playAnimationRelative(Node* target, const std::string& name,
                                                       bool stopAll, bool loop) {
  if (!timeline_ || target == nullptr) return nullptr;
  if (!name.empty() && !hasRange(name)) return nullptr;
  // Stopping actions can release the last reference to the target, so one is held until the end.
  engine::RefPtr<Node> keep(target);
  // Stops every action of the target, not just timeline copies, and leaves animations on this
  // layer running; startCopy behaves differently.
  if (stopAll) target->stopAllActions();
  engine::RefPtr<ZRActionTimeline> copy = timeline_->clone();
  copy->setTag(kTimelineActionTag);
  if (!name.empty()) copy->removeOtherAnimationTimeline(name);
  // Target and relative positions are settled before runAction, so the copy never runs with the
  // absolute positions of the file.
  copy->setAnimationTarget(target);
  copy->setPositionFrameRelative(target);
  target->runAction(copy.get());
  if (name.empty()) {
    copy->gotoFrameAndPlay(0, loop);
  } else {
    copy->play(name, loop);
  }
  return copy.get();
}

void ZRLayerJson2x::stopAllAnimation() {
  // Removing during the action manager's own step (a frame event) only marks the entries, and
  // the look-up skips them, so this ends there too.
  engine::RefPtr<ZRLayerJson2x> self(this);
  // Finds the copies by the tag that startCopy and playAnimationRelative give them; a copy without
  // it would play on. Other actions on the layer are not touched.
  stopAllActionsByTag(kTimelineActionTag);
}

float ZRLayerJson2x::getAnimationDuration(const std::string& name) {
  return timeline_ ? timeline_->getAnimationDuration(name) : 0.0f;
}

// ---------------------------------------------------------------- preloading

namespace {

// Walks the raw JSON without creating a node, following the same keys as the option readers. A key
// added to one of those for a picture has to be added here too, or that picture is not preloaded.
void collectNodeResources(const ZRJson* json, PreloadJsonResourceInfo* info) {
  if (json == nullptr || !json->isObject()) return;
  int kind = ZRLayerJson2x::kindOfCtype(json->getString("ctype", nullptr));
  if ((kind == kJsonNodeSprite || kind == kJsonNodeSkeleton) &&
      (json->getBool("EditorOnly", false) || json->getBool("LayoutOnly", false))) {
    return;  // skipped with its children
  }
  switch (kind) {
    case kJsonNodeLayer:
    case kJsonNodeSprite:
    case kJsonNodeImageView:
      info->addImage(filePathOf(json, "FileData"));
      break;
    case kJsonNodeButton:
      info->addImage(filePathOf(json, "NormalFileData"));
      info->addImage(filePathOf(json, "PressedFileData"));
      info->addImage(filePathOf(json, "DisabledFileData"));
      break;
    case kJsonNodeSkeleton: {
      std::string skeleton = filePathOf(json, "JsonFile");
      std::string atlas = skeleton;
      // The conditions run left to right: the atlas is parsed only if ".json" was really replaced,
      // and the pair is recorded only if parsing succeeded. A path without ".json" is therefore
      // passed over.
      if (!skeleton.empty() && ZRUtils::replace(&atlas, ".json", ".atlas") &&
          ZRLayerJsonPreload::parseAtlasFile(atlas, info)) {
        info->skeletons.emplace(skeleton, atlas);
      }
      break;
    }
    case kJsonNodeBMFont: {
      std::string font = filePathOf(json, "LabelBMFontFile_CNB");
      // Takes the picture to have the font's own name: "title.fnt" adds "title.png". A path
      // without ".fnt" adds nothing.
      if (ZRUtils::replace(&font, ".fnt", ".png")) info->addImage(font);
      break;
    }
    case kJsonNodeLayerJson: {
      std::string file = filePathOf(json, "FileData");
      // Only the name is noted; the nested file is not opened here, so following it is left to
      // whoever uses `info`.
      if (!file.empty()) info->nestedLayouts.insert(file);
      break;
    }
    default:
      break;
  }
  // Reached for unknown kinds as well, so their children are still scanned.
  if (const ZRJson* children = json->get("Children"); children != nullptr) {
    for (const ZRJson& child : children->children())
      collectNodeResources(&child, info);
  }
}

}  // namespace

// Scans the node tree first and then the animations, since a track can switch to a picture that no
// node names. Missing parts read as empty and simply add nothing.
void ZRLayerJson2x::collectResources(const ZRJson* json, PreloadJsonResourceInfo* info) {
  if (json == nullptr || info == nullptr) return;
  const ZRJson* content = member(member(json, "Content"), "Content");
  collectNodeResources(content->get("ObjectData"), info);
  const ZRJson* tracks = member(member(content, "Animation"), "Timelines");
  for (const ZRJson& track : tracks->children()) {
    // Only "FileData" tracks swap pictures; tracks of other properties name no file.
    if (std::string_view(track.getString("Property", "")) != "FileData") continue;
    for (const ZRJson& frame : member(&track, "Frames")->children()) {
      info->addImage(member(&frame, "TextureFile")->getString("Path", ""));
    }
  }
}
