// ZRLayerJson1x: reading version-1 layout files into nodes and keyframe animations, and the
// scan of the pictures and skeletons such a file names.
#include "framework/layout/zr_layer_json_1x.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ease_actions.h"
#include "engine/actions/fade_to.h"
#include "engine/actions/move_to.h"
#include "engine/actions/repeat_forever.h"
#include "engine/actions/rotate_to.h"
#include "engine/actions/scale_to.h"
#include "engine/actions/sequence.h"
#include "engine/actions/spawn.h"
#include "engine/base/log.h"
#include "engine/render/label.h"
#include "engine/render/sprite_frame_cache.h"
#include "framework/layout/layout_read_utils.h"
#include "framework/layout/preload_json_resource_info.h"
#include "framework/layout/zr_layer_json_preload.h"
#include "framework/scroll/zr_scroll_layer.h"
#include "framework/skeleton/zr_skeleton_animation.h"
#include "framework/utils/zr_utils.h"
#include "framework/zr_button.h"
#include "framework/zr_sprite.h"

using engine::Node;
using layout_read::clampByte;
using layout_read::colorOf;

namespace {

/// The kind a version-1 "classname" names, kJsonNodeUnknown for any other.
int kindOfClassName(const char* name) {
  // A missing "classname" arrives here as null, and building a string_view from null is undefined,
  // so it is turned into the unknown kind first.
  if (name == nullptr) return kJsonNodeUnknown;
  // The match is exact and case-sensitive. "ImageView" gives kJsonNodeSprite, not
  // kJsonNodeImageView, which is a version-2 kind. A class added here is made by readNode and also
  // seen by the resource scan, as both ask this function.
  static constexpr struct {
    std::string_view className;
    int kind;
  } kKinds[] = {
      {"Panel", kJsonNodeLayer},           {"ImageView", kJsonNodeSprite},
      {"Button", kJsonNodeButton},         {"Label", kJsonNodeLabel},
      {"GVOssaView", kJsonNodeSkeleton},   {"LabelBMFont", kJsonNodeBMFont},
      {"ScrollView", kJsonNodeScrollView}, {"ListView", kJsonNodeListView},
      {"PageView", kJsonNodePageView},
  };
  const std::string_view className(name);
  for (const auto& entry : kKinds) {
    if (className == entry.className) return entry.kind;
  }
  return kJsonNodeUnknown;
}

/// The path of a {"path": ...} member, or "" when it is missing.
std::string pathOf(const ZRJson* options, const char* key) {
  // A missing member and a member without "path" both give "", which the picture, button and font
  // readers take as "leave this out".
  const ZRJson* data = options->get(key);
  if (data == nullptr) return {};
  const char* path = data->getString("path", nullptr);
  return path != nullptr ? path : std::string();
}

/// The frame action of a version-1 "tweenType"; linear for 0 and unknown codes.
engine::ActionInterval* easeOf(engine::ActionInterval* action, int tweenType) {
  using namespace engine;
  // Codes 1 to 21 run in threes of in, out and in-out, through sine, quad, cubic, quart, quint,
  // expo and circ. Code 11 has (11 - 1) / 3 = 3, quart, and remainder 1, out. From 22 on the
  // pattern no longer holds, so a code there has to be looked up.
  switch (tweenType) {
    case 1:
      return EaseSineIn::create(action);
    case 2:
      return EaseSineOut::create(action);
    case 3:
      return EaseSineInOut::create(action);
    case 4:
      return EaseQuadIn::create(action);
    case 5:
      return EaseQuadOut::create(action);
    case 6:
      return EaseQuadInOut::create(action);
    case 7:
      return EaseCubicIn::create(action);
    case 8:
      return EaseCubicOut::create(action);
    case 9:
      return EaseCubicInOut::create(action);
    case 10:
      return EaseQuartIn::create(action);
    case 11:
      return EaseQuartOut::create(action);
    case 12:
      return EaseQuartInOut::create(action);
    case 13:
      return EaseQuintIn::create(action);
    case 14:
      return EaseQuintOut::create(action);
    case 15:
      return EaseQuintInOut::create(action);
    case 16:
      return EaseExpoIn::create(action);
    case 17:
      return EaseExpoOut::create(action);
    case 18:
      return EaseExpoInOut::create(action);
    case 19:
      return EaseCircIn::create(action);
    case 20:
      return EaseCircOut::create(action);
    case 21:
      return EaseCircInOut::create(action);
    case 22:
      return EaseElasticIn::create(action);
    case 23:
      return EaseBackOut::create(action);
    case 24:
      return EaseBackInOut::create(action);
    case 25:
      return EaseBounceIn::create(action);
    case 26:
      return EaseBounceOut::create(action);
    case 27:
      return EaseBounceInOut::create(action);
    default:
      return action;
  }
}

/// Whether the file lists sprite-frame sheets ("textures") with one picture each
/// ("texturesPng"), which makes its pictures sprite-frame names; gives both arrays.
bool spriteFrameSheetsOf(const ZRJson* json, const ZRJson** sheets, const ZRJson** pictures) {
  *sheets = json->get("textures");
  *pictures = json->get("texturesPng");
  // The sizes must be equal because loadSpriteFrameSheets pairs the two arrays by index. On false
  // the out-pointers may be null or hold something other than an array, so callers use them only
  // after true.
  return *sheets != nullptr && *pictures != nullptr && (*sheets)->isArray() &&
         (*pictures)->isArray() && (*sheets)->size() != 0 &&
         (*sheets)->size() == (*pictures)->size();
}

/// A point measured from the anchor point of `parent` (its lower-left without a parent).
engine::Vec2 fromParentAnchor(const Node* parent, float x, float y) {
  // With a parent of 200 x 100 and anchor (0.5, 0.5), the point (10, -20) becomes (100 + 10, 50 -
  // 20) = (110, 30). The parent must already have its final size and anchor point, since the
  // result does not follow later changes.
  if (parent == nullptr) return {x, y};
  const engine::Size& size = parent->getContentSize();
  const engine::Vec2& anchor = parent->getAnchorPoint();
  return {size.width * anchor.x + x, size.height * anchor.y + y};
}

}  // namespace

ZRLayerJson1x::~ZRLayerJson1x() = default;

// ---------------------------------------------------------------- creation

ZRLayerJson1x* ZRLayerJson1x::create(const std::string& file) {
  auto* layer = new ZRLayerJson1x();
  return engine::autoreleaseIfInitialised(layer, layer->initFromJsonFile(file));
}

// Serves a caller that has already parsed the file; `file` then only gives the layer its name and
// the folder of its sheets, and is not read again.
ZRLayerJson1x* ZRLayerJson1x::createFromJson(const ZRJson* json, const std::string& file) {
  auto* layer = new ZRLayerJson1x();
  return engine::autoreleaseIfInitialised(layer, layer->initFromJson(json, file));
}

bool ZRLayerJson1x::initFromJsonFile(const std::string& file) {
  std::unique_ptr<ZRJson> json = readJsonFromFile(file);
  if (json == nullptr) return false;  // missing or not JSON: logged by the reader
  // The parsed tree is freed when this function returns, so the layer must not keep a pointer into
  // it.
  return initFromJson(json.get(), file);
}

bool ZRLayerJson1x::initFromJson(const ZRJson* json, const std::string& file) {
  // The order matters: init() comes first, then the base empties the layer and the registry, then
  // the animations go, because their tracks were made for the nodes of the earlier tree.
  if (!init()) return false;
  ZRLayerJson::initFromJson(json, file);
  animations_.clear();
  spriteFrameMode_ = false;
  // Only a top level that is not an object makes building fail. A missing "widgetTree" is logged
  // below, and the result is a valid layer without children.
  if (json == nullptr || !json->isObject()) {
    engine::logWarning("layout %s: %s", file.c_str(), "the top level is not an object");
    return false;
  }
  // The sheets go first: they decide spriteFrameMode_, which loadPicture reads for each picture,
  // and the frame names must be in the cache before a node asks for them.
  loadSpriteFrameSheets(json, file);
  if (const ZRJson* root = json->get("widgetTree"); root != nullptr && root->isObject()) {
    // Passing `this` as `self` makes the root fill this layer instead of creating a node. The root
    // is also not registered, so look-ups by its name do not find the layer.
    readNode(root, this, 0);
  } else {
    engine::logWarning("layout %s: %s", file.c_str(), "there is no \"widgetTree\" object");
  }
  // Animations are read after the whole tree, because tracks find their nodes through the registry
  // and their positions are worked out from the size and anchor of each node's parent.
  if (const ZRJson* animation = json->get("animation"); animation != nullptr) {
    if (const ZRJson* list = animation->get("actionlist"); list != nullptr && list->isArray()) {
      for (const ZRJson& entry : list->children())
        readAnimation(&entry);
    }
  }
  return true;
}

void ZRLayerJson1x::loadSpriteFrameSheets(const ZRJson* json, const std::string& file) {
  const ZRJson* sheets = nullptr;
  const ZRJson* pictures = nullptr;
  if (!spriteFrameSheetsOf(json, &sheets, &pictures)) return;
  // Sheet and picture names are relative to the folder of the layout file.
  const std::string folder = ZRUtils::getFilePath(file);
  for (size_t i = 0; i < sheets->size(); ++i) {
    const ZRJson* sheet = sheets->at(i);
    const ZRJson* picture = pictures->at(i);
    if (!sheet->isString() || !picture->isString()) continue;
    engine::SpriteFrameCache::shared().addSpriteFramesWithFile(folder + sheet->text(),
                                                               folder + picture->text());
  }
  // Set once the arrays qualify, even when some pairs were skipped above; from here on a picture
  // path in the file is taken as a frame name.
  spriteFrameMode_ = true;
}

Node* ZRLayerJson1x::createJsonNodeByType(const std::string& name, int type,
                                          const std::string& file, const std::string& secondFile,
                                          bool horizontal) {
  Node* node = ZRLayerJson::createJsonNodeByType(name, type, file, secondFile, horizontal);
  if (node != nullptr) {
    // With cascading on, the colour and opacity given to a node also reach its children, so a fade
    // on a panel fades what it holds. The layer itself is not made here and is not changed by
    // this.
    node->setCascadeColorEnabled(true);
    node->setCascadeOpacityEnabled(true);
  }
  return node;
}

// ---------------------------------------------------------------- nodes

Node* ZRLayerJson1x::readNode(const ZRJson* json, Node* self, int depth) {
  // Reads one node and, by recursion, its subtree. `self` is non-null only for the root. A null
  // result means the node was skipped, and its children with it, since they are read only after
  // the node exists.
  if (json == nullptr || !json->isObject()) return nullptr;
  const bool isRoot = self != nullptr;
  // The root describes the layer itself, whatever class it names.
  const int kind = isRoot ? kJsonNodeLayer : kindOfClassName(json->getString("classname", nullptr));
  if (kind == kJsonNodeUnknown) return nullptr;
  // Standing in for missing options, this lets the readers below run without null checks: such a
  // node gets scale 1, anchor (0.5, 0.5), and is visible.
  static const ZRJson kNoOptions;  // a null value: every reading gives its default
  const ZRJson* options = json->get("options");
  if (options == nullptr || !options->isObject()) options = &kNoOptions;
  const std::string name = options->getString("name", "");

  // The reference keeps the new node alive while its options and children are read.
  engine::RefPtr<Node> node = self;
  switch (kind) {
    // Skeletons and scroll layers need values from the options before they can be created: the
    // data files for one, the direction for the other. Their creators also apply the options of
    // their kind, so the second switch has no case for them.
    case kJsonNodeSkeleton:
      node = createSkeleton(options, name);
      break;
    case kJsonNodeScrollView:
    case kJsonNodeListView:
    case kJsonNodePageView:
      node = createScrollLayer(options, name, kind);
      break;
    default:
      if (!isRoot) node = createJsonNodeByType(name, kind, {}, {}, false);
      break;
  }
  if (!node) return nullptr;

  switch (kind) {
    case kJsonNodeLayer:
      applyPanelOptions(options, node.get());
      break;
    case kJsonNodeSprite:
      applyImageOptions(options, node.get());
      break;
    case kJsonNodeButton:
      applyButtonOptions(options, node.get());
      break;
    case kJsonNodeLabel:
      applyLabelOptions(options, node.get());
      break;
    case kJsonNodeBMFont:
      applyBMFontOptions(options, node.get());
      break;
    default:
      break;
  }
  applyCommonOptions(options, node.get());
  // Saved after all options are applied, so that the saved state is the one from the file. The
  // position is saved again by the parent's loop, which has yet to place the node.
  if (ZRBase* base = ZRBase::convertToZRBase(node.get())) base->saveCurrentProperties();
  // Registering before the children are read gives parent-first file order: A holding B and C,
  // with D inside C, is stored as A, B, C, D. When names repeat, a look-up therefore finds the one
  // that comes first in the file.
  if (!isRoot) registerNode(name, node.get());

  if (const ZRJson* children = json->get("children"); children != nullptr && children->isArray()) {
    for (const ZRJson& childJson : children->children()) {
      engine::RefPtr<Node> child = readNode(&childJson, nullptr, depth + 1);
      if (!child) continue;
      node->addChild(child.get());
      const ZRJson* childOptions = childJson.get("options");
      float x = childOptions != nullptr ? childOptions->getFloat("x", 0.0f) : 0.0f;
      float y = childOptions != nullptr ? childOptions->getFloat("y", 0.0f) : 0.0f;
      // Replaces the raw x and y set by applyCommonOptions. It can only be done here, where the
      // parent is known and its size and anchor have been applied.
      child->setPosition(fromParentAnchor(node.get(), x, y));
      if (ZRBase* base = ZRBase::convertToZRBase(child.get())) base->saveCurrentPosition();
      // By now the recursive call has attached the scroll layer's own children, which
      // initWithSubNodes needs to find.
      if (auto* scroll = dynamic_cast<ZRScrollLayer*>(child.get())) {
        // Placed in its parent, the scroll layer takes its items and window from what it holds.
        scroll->initWithSubNodes(childOptions != nullptr &&
                                 Json_getBool(childOptions, "editorClipAble", false));
      }
    }
  }

  // Only direction 1 is vertical, the same test as in createScrollLayer. The items are moved
  // before the parent's loop calls initWithSubNodes on this list, so that call works with the
  // moved positions.
  if (kind == kJsonNodeListView && options->getInt("direction", 2) == 1) {
    alignVerticalListToTop(node.get());
  }

  // Children report before their parent, and the root last. A node other than the root is not yet
  // attached to its parent here, and its position is still the raw x and y.
  readJsonNodeCompleted(name, node.get());
  // The local reference ends with this return. The node lives on because it was created
  // autoreleased, and the caller takes its own reference at once.
  return node.get();
}

// Runs for the root too, so the layer takes its own position, scale, rotation, tag and visibility
// from the file.
void ZRLayerJson1x::applyCommonOptions(const ZRJson* options, Node* node) {
  node->setLocalZOrder(options->getInt("ZOrder", 0));
  node->setPosition(options->getFloat("x", 0.0f), options->getFloat("y", 0.0f));
  node->setScale(options->getFloat("scaleX", 1.0f), options->getFloat("scaleY", 1.0f));
  node->setAnchorPoint(
      {options->getFloat("anchorPointX", 0.5f), options->getFloat("anchorPointY", 0.5f)});
  node->setRotation(options->getFloat("rotation", 0.0f));
  node->setTag(options->getInt("tag", 0));
  node->setVisible(Json_getBool(options, "visible", true));
}

void ZRLayerJson1x::applyPanelOptions(const ZRJson* options, Node* node) {
  engine::Size size{options->getFloat("width", 0.0f), options->getFloat("height", 0.0f)};
  // The size must be set before the children are read, as they are placed from it. Without a width
  // and height the panel is 0 x 0, and its children are then measured from its lower-left corner.
  node->setContentSize(size);
  if (Json_getBool(options, "clipAble", false)) {
    if (auto* layer = dynamic_cast<ZRLayer*>(node)) {
      // The clip rectangle is in the panel's own coordinates and covers exactly its content size.
      layer->setClipArea({0.0f, 0.0f, size.width, size.height}, false);
    }
  }
}

void ZRLayerJson1x::loadPicture(Node* node, const std::string& path) {
  if (path.empty()) return;
  auto* sprite = dynamic_cast<ZRSprite*>(node);
  if (sprite == nullptr) return;
  // A picture that cannot be had leaves the node empty (the caches name it in the log).
  if (spriteFrameMode_) {
    // In this mode `path` is a frame name, found among the frames that loadSpriteFrameSheets
    // added, and not a file.
    sprite->initWithSpriteFrameName(path);
  } else {
    sprite->initWithFile(path, true);
  }
}

void ZRLayerJson1x::applyImageOptions(const ZRJson* options, Node* node) {
  loadPicture(node, pathOf(options, "fileNameData"));
  // Set after the picture is loaded, so that the size from the file has the last word. By default
  // the node keeps the size it has from loading. With "ignoreSize" false, width 120 and no height,
  // the size becomes 120 x 0.
  if (!Json_getBool(options, "ignoreSize", true)) {
    node->setContentSize({options->getFloat("width", 0.0f), options->getFloat("height", 0.0f)});
  }
  layout_read::setColorOf(node, colorOf(options, "colorR", "colorG", "colorB"));
  layout_read::setOpacityOf(node, clampByte(options->getInt("opacity", 255)));
  if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
    sprite->setFlippedX(Json_getBool(options, "flipX", false));
    sprite->setFlippedY(Json_getBool(options, "flipY", false));
  }
}

void ZRLayerJson1x::applyButtonOptions(const ZRJson* options, Node* node) {
  auto* button = dynamic_cast<ZRButton*>(node);
  if (button == nullptr) return;
  std::string normal = pathOf(options, "normalData");
  if (!normal.empty()) {
    loadPicture(button, normal);
    button->setNormalFileName(normal);
  }
  std::string pressed = pathOf(options, "pressedData");
  if (!pressed.empty()) {
    // Only a button with its own pressed picture drops the click move effect; one without it keeps
    // the effect it was made with.
    button->setSelectedFileName(pressed);
    button->noClickMoveEffect();
  }
  std::string disabled = pathOf(options, "disabledData");
  if (!disabled.empty()) button->setDisabledFileName(disabled);
  const char* text = options->getString("text", nullptr);
  const char* fontName = options->getString("fontName", nullptr);
  // Both members are needed: a text without a font name gives no title at all. The size is passed
  // on unrounded, unlike a label's.
  if (text != nullptr && fontName != nullptr) {
    button->setTitle(text, fontName, options->getFloat("fontSize", 20.0f),
                     colorOf(options, "textColorR", "textColorG", "textColorB"));
  }
  if (!Json_getBool(options, "ignoreSize", true)) {
    button->setContentSize({options->getFloat("width", 0.0f), options->getFloat("height", 0.0f)});
  }
  layout_read::setColorOf(button, colorOf(options, "colorR", "colorG", "colorB"));
  layout_read::setOpacityOf(button, clampByte(options->getInt("opacity", 255)));
  // The view's picture is its nine-slice sprite.
  button->getScale9Sprite()->setFlippedX(Json_getBool(options, "flipX", false));
  button->getScale9Sprite()->setFlippedY(Json_getBool(options, "flipY", false));
}

void ZRLayerJson1x::applyLabelOptions(const ZRJson* options, Node* node) {
  auto* label = dynamic_cast<engine::Label*>(node);
  if (label == nullptr) return;
  float areaWidth = options->getFloat("areaWidth", 0.0f);
  float areaHeight = options->getFloat("areaHeight", 0.0f);
  // Both sides must be non-zero, so 200 x 0 leaves the label without fixed dimensions. Fractions
  // are cut off: 120.7 x 40.9 becomes 120 x 40.
  if (areaWidth != 0.0f && areaHeight != 0.0f) {
    label->setDimensions(std::trunc(areaWidth), std::trunc(areaHeight));
  }
  engine::Color3B color = colorOf(options, "colorR", "colorG", "colorB");
  // The text colour stays fully opaque, because the opacity is applied to the node on the next
  // line and would otherwise count twice.
  label->setTextColor({color.r, color.g, color.b, 255});
  layout_read::setOpacityOf(label, clampByte(options->getInt("opacity", 255)));
  // The size is cut to a whole number and kept at 1 or more: 18.9 gives 18, while 0.4, 0 and
  // negative values give 1.
  int fontSize = std::max(1, static_cast<int>(options->getFloat("fontSize", 20.0f)));
  const char* fontName = options->getString("fontName", nullptr);
  int hAlignment = options->getInt("hAlignment", 1);
  int vAlignment = options->getInt("vAlignment", 1);
  // 0 is left or top and 2 is right or bottom; 1, a missing value and any other number mean
  // centre. So hAlignment 2 with vAlignment 0 puts the text at the top right.
  label->setAlignment(hAlignment == 0   ? engine::TextHAlignment::Left
                      : hAlignment == 2 ? engine::TextHAlignment::Right
                                        : engine::TextHAlignment::Center,
                      vAlignment == 0   ? engine::TextVAlignment::Top
                      : vAlignment == 2 ? engine::TextVAlignment::Bottom
                                        : engine::TextVAlignment::Center);
  if (const char* text = options->getString("text", nullptr)) label->setString(text);
  // The font comes last: the text and layout are in place when the glyphs are made.
  if (fontName != nullptr) label->setSystemFontName(fontName);
  label->setSystemFontSize(static_cast<float>(fontSize));
}

void ZRLayerJson1x::applyBMFontOptions(const ZRJson* options, Node* node) {
  auto* label = dynamic_cast<engine::Label*>(node);
  if (label == nullptr) return;
  // A bitmap font is tinted through the node colour, where applyLabelOptions sets a text colour.
  layout_read::setColorOf(label, colorOf(options, "colorR", "colorG", "colorB"));
  layout_read::setOpacityOf(label, clampByte(options->getInt("opacity", 255)));
  std::string font = pathOf(options, "fileNameData");
  // The font is set before the text, so the text is laid out with the glyphs of this font.
  if (!font.empty()) label->setBMFontFilePath(font);
  if (const char* text = options->getString("text", nullptr)) label->setString(text);
  if (!Json_getBool(options, "ignoreSize", true)) {
    label->setContentSize({options->getFloat("width", 0.0f), options->getFloat("height", 0.0f)});
  }
}

Node* ZRLayerJson1x::createSkeleton(const ZRJson* options, const std::string& name) {
  // The skeleton's settings are a JSON document stored as text inside this one string, so they
  // need a second parse. On each null return below, readNode drops the node and its subtree.
  const char* custom = options->getString("customProperty", nullptr);
  if (custom == nullptr) {
    engine::logWarning("layout %s: skeleton \"%s\" has no \"customProperty\"",
                       jsonFileName_.c_str(), name.c_str());
    return nullptr;
  }
  std::unique_ptr<ZRJson> property = ZRJson::parse(custom, jsonFileName_ + " (" + name + ")");
  if (property == nullptr || !property->isObject()) return nullptr;
  const char* skeletonFile = property->getString("JsonFile", nullptr);
  const char* atlasFile = property->getString("AtlasFile", nullptr);
  // An empty file name counts as missing, so the factory is only asked for a skeleton when both
  // names are there.
  if (skeletonFile == nullptr || atlasFile == nullptr || *skeletonFile == '\0' ||
      *atlasFile == '\0') {
    engine::logWarning("layout %s: skeleton \"%s\" lacks \"JsonFile\" or \"AtlasFile\"",
                       jsonFileName_.c_str(), name.c_str());
    return nullptr;
  }
  Node* node = createJsonNodeByType(name, kJsonNodeSkeleton, skeletonFile, atlasFile, false);
  auto* skeleton = dynamic_cast<ZRSkeletonAnimation*>(node);
  if (skeleton == nullptr) return node;  // the files could not be read (logged by the cache)
  // The skin is chosen before the animation starts, so the first pose already uses it. Both are
  // optional, and an empty name is ignored.
  if (const char* skin = property->getString("Skin", nullptr); skin != nullptr && *skin != '\0') {
    skeleton->setSkin(skin);
  }
  if (const char* animation = property->getString("Animation", nullptr);
      animation != nullptr && *animation != '\0') {
    skeleton->playAnimation(animation, Json_getBool(property.get(), "AniLoop", false), 0);
  }
  // Here the size from the file sets the touch area and leaves the content size alone, unlike in
  // the other kinds.
  if (!Json_getBool(options, "ignoreSize", true)) {
    skeleton->setTouchAbleSize(
        {options->getFloat("width", 0.0f), options->getFloat("height", 0.0f)});
  }
  return skeleton;
}

Node* ZRLayerJson1x::createScrollLayer(const ZRJson* options, const std::string& name, int kind) {
  // Anything but 1 is horizontal, a missing direction included. readNode repeats this test for
  // lists, so the two must change together.
  bool horizontal = options->getInt("direction", 2) != 1;
  Node* node = createJsonNodeByType(name, kind, {}, {}, horizontal);
  if (node == nullptr) return nullptr;
  // Set before readNode goes on to the children, as the items are placed from this size and the
  // anchor.
  node->setContentSize({options->getFloat("width", 0.0f), options->getFloat("height", 0.0f)});
  if (auto* scroll = dynamic_cast<ZRScrollLayer*>(node);
      scroll != nullptr && kind == kJsonNodePageView) {
    scroll->setPageMode(true);
  }
  return node;
}

// ---------------------------------------------------------------- animations

void ZRLayerJson1x::readAnimation(const ZRJson* json) {
  // Turns one entry of "actionlist" into a ZRJsonAnimation with one action per track. Entries
  // without a name are dropped, since nothing could play them. Tracks that name no registered node
  // are skipped singly and the others stay.
  if (json == nullptr || !json->isObject()) return;
  const char* name = json->getString("name", nullptr);
  if (name == nullptr) return;
  const ZRJson* tracks = json->get("actionnodelist");
  if (tracks == nullptr || !tracks->isArray() || tracks->size() == 0) return;
  const bool loop = Json_getBool(json, "loop", false);
  // Seconds per frame; a negative value becomes 0, which makes each step instant.
  const float unitTime = std::max(0.0f, json->getFloat("unittime", 0.1f));

  auto animation = std::make_unique<ZRJsonAnimation>();
  animation->setLoop(loop);
  float duration = 0.0f;
  for (const ZRJson& track : tracks->children()) {
    if (!track.isObject()) continue;
    const char* key = track.getString("name", nullptr);
    Node* node = key != nullptr ? getSubNode(key) : nullptr;
    if (node == nullptr) continue;
    const ZRJson* frames = track.get("actionframelist");
    if (frames == nullptr || !frames->isArray() || frames->size() == 0) continue;

    std::vector<engine::FiniteTimeAction*> steps;
    // Starting from 0 gives the first key time of its own. Keys at frames 0, 10 and 25 with a unit
    // time of 0.1 take 0, 1.0 and 1.5 seconds; a first key at frame 5 would spend 0.5 seconds
    // moving the node from where it is.
    int previousFrame = 0;
    int lastFrame = 0;
    for (const ZRJson& frame : frames->children()) {
      if (!frame.isObject()) continue;
      // The difference below is taken in double because subtracting two distant int ids could
      // overflow. Keys 10, 4 and 6 with a unit time of 0.1 take 1.0, 0 and 0.2 seconds.
      int frameId = frame.getInt("frameid", 0);
      // Keys out of order get no time rather than a negative one.
      float stepTime =
          static_cast<float>(std::max(0.0, static_cast<double>(frameId) - previousFrame)) *
          unitTime;
      previousFrame = frameId;
      lastFrame = frameId;
      // Measured like the node positions in readNode, so a key with the node's own x and y leaves
      // it in place. The point is fixed at reading time and does not follow a parent that is
      // resized later.
      engine::Vec2 position = fromParentAnchor(node->getParent(), frame.getFloat("positionx", 0.0f),
                                               frame.getFloat("positiony", 0.0f));
      // All four changes run side by side for the step. A key describes the full state: a member
      // it lacks goes to its default, such as scale 1 or opacity 255, and does not carry over from
      // the key before.
      engine::ActionInterval* change = engine::Spawn::create(
          engine::MoveTo::create(stepTime, position),
          engine::RotateTo::create(stepTime, frame.getFloat("rotation", 0.0f)),
          engine::ScaleTo::create(stepTime, frame.getFloat("scalex", 1.0f),
                                  frame.getFloat("scaley", 1.0f)),
          engine::FadeTo::create(stepTime, clampByte(frame.getInt("opacity", 255))));
      if (change == nullptr) continue;
      // The easing belongs to the key being reached, so it shapes the way into that key and not
      // the way out of it.
      steps.push_back(easeOf(change, frame.getInt("tweenType", 0)));
    }
    if (steps.empty()) continue;
    engine::FiniteTimeAction* sequence = engine::Sequence::create(steps);
    engine::Action* action = sequence;
    // Each track repeats on its own, so tracks of 2.5 and 1.0 seconds do not wait for each other
    // at the end of a pass.
    if (loop && sequence != nullptr) action = engine::RepeatForever::create(sequence);
    if (action == nullptr) continue;
    action->setTag(track.getInt("ActionTag", 0));
    animation->addTrack(node, action);
    // The animation lasts as long as its longest track: a last key at frame 25 with a unit time of
    // 0.1 gives 2.5 seconds. For a looping animation this is one pass.
    duration = std::max(duration, static_cast<float>(std::max(0, lastFrame)) * unitTime);
  }
  animation->setDuration(duration);
  // A later entry with the same name replaces the earlier one. An animation whose tracks were all
  // skipped is still stored, with no tracks and duration 0.
  animations_[name] = std::move(animation);
}

// The animation stays owned by the layer. The pointer goes stale when the layer is initialised
// again or destroyed.
ZRJsonAnimation* ZRLayerJson1x::getJsonAnimation(const std::string& name) const {
  auto it = animations_.find(name);
  return it != animations_.end() ? it->second.get() : nullptr;
}

std::vector<std::string> ZRLayerJson1x::getAnimationNames() const {
  std::vector<std::string> names;
  names.reserve(animations_.size());
  for (const auto& [name, animation] : animations_)
    names.push_back(name);
  return names;
}

// The loop flag and the target are ignored: looping was built into the actions when the file was
// read, and each track already has its node. An unknown name does nothing.
void ZRLayerJson1x::playAnimation(const std::string& name, bool stopAll, bool, Node*) {
  if (ZRJsonAnimation* animation = getJsonAnimation(name)) animation->playAnimation(stopAll);
}

void ZRLayerJson1x::playAllAnimation(bool stopAll, bool, Node*) {
  // Goes over a copy of the names and looks each one up again, so a change to animations_ during
  // playback cannot break the loop.
  for (const std::string& name : getAnimationNames())
    playAnimation(name, stopAll, false, nullptr);
}

void ZRLayerJson1x::stopAnimation(const std::string& name) {
  if (ZRJsonAnimation* animation = getJsonAnimation(name)) animation->stopAnimation();
}

void ZRLayerJson1x::stopAllAnimation() {
  for (const std::string& name : getAnimationNames())
    stopAnimation(name);
}

float ZRLayerJson1x::getAnimationDuration(const std::string& name) {
  ZRJsonAnimation* animation = getJsonAnimation(name);
  return animation != nullptr ? animation->getDuration() : 0.0f;
}

bool ZRLayerJson1x::isAnimationLoop(const std::string& name) {
  ZRJsonAnimation* animation = getJsonAnimation(name);
  return animation != nullptr && animation->isLoop();
}

bool ZRLayerJson1x::isAnimationPlaying(const std::string& name) {
  ZRJsonAnimation* animation = getJsonAnimation(name);
  return animation != nullptr && animation->isAnimationPlaying();
}

// ---------------------------------------------------------------- preloading

namespace {

// Follows the same class names and options as readNode but creates no nodes. It also goes into the
// children of a node whose class is unknown, which readNode leaves out.
void collectNodeResources(const ZRJson* json, bool spriteFrameMode, PreloadJsonResourceInfo* info) {
  if (json == nullptr || !json->isObject()) return;
  int kind = kindOfClassName(json->getString("classname", nullptr));
  const ZRJson* options = json->get("options");
  if (options != nullptr && options->isObject()) {
    // With sprite-frame sheets these paths are frame names and not files; collectResources has
    // already added the sheet pictures that hold them.
    if (!spriteFrameMode) {
      if (kind == kJsonNodeSprite) info->addImage(pathOf(options, "fileNameData"));
      if (kind == kJsonNodeBMFont) {
        std::string font = pathOf(options, "fileNameData");
        // The picture of a bitmap font is taken to lie beside it under the same name:
        // "fonts/a.fnt" gives "fonts/a.png". Nothing is added when the replacement reports false.
        if (ZRUtils::replace(&font, ".fnt", ".png")) info->addImage(font);
      }
      if (kind == kJsonNodeButton) {
        info->addImage(pathOf(options, "normalData"));
        info->addImage(pathOf(options, "pressedData"));
        info->addImage(pathOf(options, "disabledData"));
      }
    }
    if (kind == kJsonNodeSkeleton) {
      if (const char* custom = options->getString("customProperty", nullptr)) {
        std::unique_ptr<ZRJson> property = ZRJson::parse(custom, "customProperty");
        const char* skeleton = property ? property->getString("JsonFile", nullptr) : nullptr;
        const char* atlas = property ? property->getString("AtlasFile", nullptr) : nullptr;
        // The atlas is parsed last, once both names are known to be there, because parseAtlasFile
        // is given `info` to work on. The skeleton is listed only when that succeeds.
        if (skeleton != nullptr && atlas != nullptr && *skeleton != '\0' &&
            ZRLayerJsonPreload::parseAtlasFile(atlas, info)) {
          info->skeletons.emplace(skeleton, atlas);
        }
      }
    }
  }
  if (const ZRJson* children = json->get("children"); children != nullptr) {
    for (const ZRJson& child : children->children()) {
      collectNodeResources(&child, spriteFrameMode, info);
    }
  }
}

}  // namespace

void ZRLayerJson1x::collectResources(const ZRJson* json, const std::string& file,
                                     PreloadJsonResourceInfo* info) {
  if (json == nullptr || info == nullptr || !json->isObject()) return;
  bool spriteFrameMode = false;
  const ZRJson* sheets = nullptr;
  const ZRJson* pictures = nullptr;
  // The same test as in loadSpriteFrameSheets, so the scan and the real loading agree on what a
  // picture path means.
  if (spriteFrameSheetsOf(json, &sheets, &pictures)) {
    spriteFrameMode = true;
    const std::string folder = ZRUtils::getFilePath(file);
    for (const ZRJson& picture : pictures->children()) {
      // The folder is put in front just as when the sheets are loaded, so the listed path matches
      // the one asked for later.
      if (picture.isString()) info->addImage(folder + picture.text());
    }
  }
  // A file without "widgetTree" passes null, for which the scan returns at once.
  collectNodeResources(json->get("widgetTree"), spriteFrameMode, info);
}
