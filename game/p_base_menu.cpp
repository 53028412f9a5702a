// The level base's in-level popup menu, photo layer and top ad banner with the shift of the
// top-edge controls.
#include "game/p_base.h"

#include "app/common.h"
#include "app/game_number.h"
#include "app/loading.h"
#include "app/screen_scale.h"
#include "components/gv_popup_menu.h"
#include "components/gv_snapshot_layer.h"
#include "components/gv_toolbar.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/base/weakly.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/layer_color.h"
#include "framework/utils/build_settings.h"
#include "framework/utils/zr_utils.h"
#include "framework/utils/zr_utils_snapshot.h"
#include "framework/zr_button.h"
#include "game/game_ads.h"

namespace {

// Names the repeating banner check started by initAdsBanner.
constexpr const char* kBannerRefreshKey = "PBase::refreshAdBanner";
/// The snapshot mail's subject and body (the store link and the picture follow).
constexpr const char* kMailSubject = "Whelpwise!";
constexpr const char* kMailBody =
    "Look at the best app for you!\n\nIt's the most fun Kids game.\n\nHere is a link to "
    "Whelpwise in the App Store: ";
/// The album the photographs are saved under.
constexpr const char* kAlbumName = "Whelpling";
/// Milliseconds between two accepted camera (and album) presses.
constexpr int64_t kCameraInterval = 2000;

// Accepts null so that the result of each add call can be passed straight in, whether or not a
// button was made.
void styleMenuButton(ZRButton* button) {
  if (button == nullptr) return;
  button->setClickAniType(ZRButton::kClickAniSquash);
  button->noClickMoveEffect();
}

}  // namespace

// ---------------------------------------------------------------- popup menu

void PBase::initPopupMenu() {
  // A second call changes nothing. To build a fresh menu, removePopupMenu has to come first.
  if (popupMenu_.get() != nullptr) return;
  GVPopupMenu* menu = GVPopupMenu::create(engine::weakly(this, &PBase::onPopupMenuClick));
  if (menu == nullptr) {
    engine::logError("%s: %s", "PBase", "the popup menu cannot be made");
    return;
  }
  // The main button sits 60 units in from the left and top edges of the visible area: with its
  // origin at 0 and a height of 768, that is (60, 708).
  const float top = visibleOrigin_.y + visibleSize_.height;
  styleMenuButton(menu->setMainButton("button/menu.png", visibleOrigin_.x + 60.0f, top - 60.0f,
                                      kGVTagMenu, 1.0f, nullptr, "", 100, 0));
  styleMenuButton(menu->addHorizontalButton("button/home.png", kGVTagHome, 1.0f, nullptr, "", 0));
  // The back button exists only in scenes whose row asks for it, so a lookup by its tag can find
  // nothing.
  if (sceneRow_.hasBackButton)
    styleMenuButton(menu->addHorizontalButton("button/back.png", kGVTagBack, 1.0f, nullptr, "", 0));
  styleMenuButton(
      menu->addVerticalButton("button/music_on.png", kGVTagMusic, 1.0f, nullptr, "", 0));
  styleMenuButton(menu->addVerticalButton("button/camera.png", kTagCamera, 1.0f, nullptr, "", 0));
  styleMenuButton(menu->addVerticalButton("button/rate.png", kTagRate, 1.0f, nullptr, "", 0));
  if (ZRUtils::isMoreGameEnabled())
    styleMenuButton(menu->setVerticalMoreGameButton("button/moregame.png", kTagMoreGames, 1.0f,
                                                    nullptr, "", 100, 0));
  menu->setMusicButtonFile("button/music_on.png", "button/music_off.png");
  // Named, so that a player script can open the menu and leave by it at any screen size.
  const std::pair<int, const char*> names[] = {
      {kGVTagMenu, "menu_main"}, {kGVTagHome, "menu_home"}, {kGVTagBack, "menu_back"}};
  // Missing buttons are skipped, which covers the back button in scenes without one.
  for (const auto& [tag, name] : names)
    if (ZRButton* button = menu->getButtonByTag(tag)) button->setName(name);
  menu->saveCurrentPosition();
  // The menu hangs on the overlay layer, which must already exist. It therefore follows that layer
  // whenever the banner moves it.
  overlayLayer_->addChild(menu, kZOrderPopupMenu);
  popupMenu_ = menu;
  // shiftableBase accepts only nodes carrying one of the framework's type keys. Without this mark
  // refreshAdBanner would pass over the overlay layer and the menu would not move down for the
  // banner.
  overlayLayer_->setUserString(ZRBase::kTypeKeyZRLayer);
  addBannerShiftNode(overlayLayer_.get());
}

void PBase::removePopupMenu() {
  // Holds the menu through its removal. The member is cleared first, so code that runs meanwhile
  // already sees the level as having no menu.
  engine::RefPtr<GVPopupMenu> menu(popupMenu_.get());
  popupMenu_ = nullptr;
  if (menu != nullptr) menu->removeFromParentAndCleanup(true);
}

// Menu buttons are told apart by tag alone, so a new button needs its own tag and a case here. An
// unknown tag does nothing.
void PBase::onPopupMenuClick(engine::Node* node, ZRTouchEvent* event) {
  if (node == nullptr) return;
  const BuildSettings& settings = BuildSettings::shared();
  switch (node->getTag()) {
    case kTagCamera:
      // A second press within 2000 ms is dropped, so one photograph is not started on top of
      // another by a double tap.
      if (ZRUtils::canClick("camera", kCameraInterval)) showSnapshot("");
      break;
    case kTagRate:
      Common::sound.play("Common:popup");
      ZRUtils::promptForRating(nullptr, kRatingMessage, settings.storePageLink(), false);
      break;
    case kTagMoreGames:
      Common::sound.play("Common:popup");
      ZRUtils::showMoreGameDialog(settings.moreGamesKey(), settings.storeSearchLink());
      break;
    // The main button only gets its sound here.
    case kGVTagMenu:
      Common::sound.play("Common:button");
      break;
    case kGVTagBack:
      Common::sound.play("Common:button");
      Loading::gotoScene(kGameMainScene);
      break;
    case kGVTagHome:
      Common::sound.play("Common:button");
      Loading::gotoScene(kGameWelcome);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- photographs

void PBase::initSnapshot() {
  // One photo layer serves every photograph of the level, and showSnapshot uses it again each
  // time.
  if (snapshotLayer_.get() != nullptr) return;
  GVSnapshotLayer* layer = GVSnapshotLayer::create(engine::weakly(this, &PBase::onSnapshotClick));
  if (layer == nullptr) {
    engine::logError("%s: %s", "PBase", "the photo layer cannot be made");
    return;
  }
  layer->addButton("button/snapshot/close.png", kGVTagClose, 1.0f, 0.0f, 0.0f, nullptr, "", 0);
  // The sharing buttons are scaled with the screen height factor, while the close button above
  // keeps a fixed scale of 1.
  layer->addButton("button/snapshot/facebook.png", kTagFacebook, TO_SCALE_HEIGHT * 0.8f, 0.0f, 0.0f,
                   "_", "selected", 0);
  layer->addButton("button/snapshot/email.png", kTagEmail, TO_SCALE_HEIGHT * 0.7f, 0.0f, 0.0f, "_",
                   "selected", 0);
  layer->addButton("button/snapshot/photos.png", kTagPhotos, TO_SCALE_HEIGHT * 0.7f, 0.0f, 0.0f,
                   "_", "selected", 0);
  addChild(layer, kZOrderSnapshot);
  snapshotLayer_ = layer;
}

// Takes a photograph of the level in a fixed order: hide the controls, add frame and logo,
// capture, take both away again. An empty frameFile means a picture without a frame.
void PBase::showSnapshot(const std::string& frameFile) {
  // Keeps the level alive through the hooks and the capture, since members are still used
  // afterwards.
  engine::RefPtr<PBase> keep(this);
  onSnapshotBefore();
  Common::sound.play("Common:camera");

  engine::RefPtr<engine::Sprite> frame;
  engine::Rect photoRect;
  if (!frameFile.empty()) {
    frame = engine::Sprite::create(frameFile);
    if (frame != nullptr && frame->getContentSize().width > 0.0f) {
      // Fits the frame to the visible width and keeps its proportions: a picture 1024 wide on a
      // visible width of 2048 gets scale 2. The width test above prevents a division by zero.
      frame->setScale(visibleSize_.width / frame->getContentSize().width);
      frame->setAnchorPoint({0.0f, 0.0f});
      frame->setPosition(visibleOrigin_);
      addChild(frame.get(), kZOrderSnapshot);
      // Taken after scaling and placing, so it is the area the frame really covers. Without a
      // frame the rectangle stays as constructed.
      photoRect = frame->getBoundingBox();
    } else {
      engine::logWarning("%s: %s %s", "showSnapshot", "no frame picture", frameFile.c_str());
      // An unusable frame counts as none from here on: the capture is told so, and the clean-up
      // below skips it.
      frame = nullptr;
    }
  }

  engine::RefPtr<engine::Sprite> logo = engine::Sprite::create(kCornerLogoFile);
  if (logo != nullptr) {
    logo->setScale(TO_SCALE_HEIGHT);
    // Anchored at its lower right corner, so the logo stays 20 units from the right and bottom
    // edges whatever its scaled size.
    logo->setAnchorPoint({1.0f, 0.0f});
    logo->setPosition({visibleOrigin_.x + visibleSize_.width - 20.0f, visibleOrigin_.y + 20.0f});
    addChild(logo.get(), kZOrderSnapshot);
  }

  GVSnapshotLayer* layer = snapshotLayer_.get();
  // Must run while frame and logo are children of the level, or they would be absent from the
  // picture.
  if (layer != nullptr) layer->snapShow(this, photoRect, frame == nullptr, true);
  // Visibility right after snapShow is the sign of success, so the layer has to be shown by the
  // time that call returns.
  if (layer == nullptr || !layer->isVisible()) {
    // No photograph came of it (the capture failed): the photo layer will never close, so
    // the menu, the backing and the banner come back now (without the closing's advert).
    if (GVPopupMenu* menu = popupMenu_.get()) menu->setVisible(true);
    if (bannerBacking_ != nullptr) bannerBacking_->setVisible(true);
    showGameAds();
  }

  // The logo was wanted only for the capture and is removed whether or not that succeeded.
  if (logo != nullptr) logo->removeFromParent();
  if (frame != nullptr) {
    // The texture is fetched before the sprite leaves the level. Dropping it from the cache keeps
    // a screen-wide picture from staying in memory between photographs.
    engine::Texture2D* texture = frame->getTexture();
    frame->removeFromParent();
    if (texture != nullptr) engine::TextureCache::shared().removeTexture(texture);
  }
  // Runs after a failed capture too, so an override cannot take it as proof of a photograph.
  onSnapshotAfter();
}

// Clears the screen for the capture. onSnapshotClosed undoes it, or showSnapshot itself when no
// photograph came about.
void PBase::onSnapshotBefore() {
  if (GVPopupMenu* menu = popupMenu_.get()) menu->setVisible(false);
  if (bannerBacking_ != nullptr) bannerBacking_->setVisible(false);
  ZRUtils::hideAds();
  // A duration of 0 makes any shift back happen at once; a sliding control would otherwise be
  // caught halfway in the picture.
  refreshAdBanner(0.0f);
}

// Does not move the controls itself. Once the banner is visible again, the repeating check started
// by initAdsBanner shifts them down.
void PBase::onSnapshotClosed() {
  if (GVPopupMenu* menu = popupMenu_.get()) menu->setVisible(true);
  if (bannerBacking_ != nullptr) bannerBacking_->setVisible(true);
  showGameAds();
  GameAds::showChartBoost(true, false);
}

void PBase::onSnapshotClick(engine::Node* node, ZRTouchEvent* event) {
  if (node == nullptr) return;
  const BuildSettings& settings = BuildSettings::shared();
  switch (node->getTag()) {
    case kTagEmail: {
      Common::sound.play("Common:button");
      std::string path = ZRUtils::saveLastScreenShot(true, false);
      // A mail without its picture is not sent (the save logged why).
      if (path.empty()) break;
      std::string body = std::string(kMailBody) + settings.storePageLink();
      ZRUtils::sendEMail("", kMailSubject, body.c_str(), path.c_str());
      break;
    }
    case kTagFacebook: {
      Common::sound.play("Common:button");
      std::string path = ZRUtils::saveLastScreenShot(true, false);
      // As with the mail, an empty path means there is no picture, and nothing is shared.
      if (path.empty()) break;
      std::string id = settings.photoSharingId();
      ZRUtils::sharePhoto(path, "", id.c_str());
      break;
    }
    case kTagPhotos:
      // Tested before the sound, so a press that comes too soon is silent as well as ignored.
      if (!ZRUtils::canClick("photos", kCameraInterval)) break;
      Common::sound.play("Common:button");
      // The album copy is written from the last screenshot itself.
      ZRUtils::saveLastScreenShotToSystemAlbum(kAlbumName, true, false);
      break;
    case kGVTagClose:
      Common::sound.play("Common:close");
      onSnapshotClosed();
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- ad banner

void PBase::showGameAds() {
  // Scenes without the level menu never ask for ads through this method.
  if (!sceneRow_.hasLevelMenu) return;
  GameAds::showAds();
}

void PBase::initAdsBanner() {
  // The backing doubles as the mark that the banner is set up, so the repeating check is scheduled
  // once.
  if (bannerBacking_ != nullptr) return;
  bannerHeight_ = GameAds::getAdsSize().height;
  engine::LayerColor* backing =
      engine::LayerColor::create({110, 110, 110, 125}, windowSize_.width, bannerHeight_);
  if (backing == nullptr) return;
  bannerBacking_ = backing;
  // A layer normally ignores its anchor when placed. Turned off here so that the position below
  // means the top left corner.
  backing->setIgnoreAnchorPointForPosition(false);
  backing->setAnchorPoint({0.0f, 1.0f});
  // Parked just above the screen: with a banner height of 90 the top edge lies 95 above the
  // visible top, leaving the bottom edge 5 clear of it.
  backing->setPosition({0.0f, visibleOrigin_.y + visibleSize_.height + bannerHeight_ + 5.0f});
  // Has to agree with the parked position, because refreshAdBanner moves things only when this
  // flag and the real state differ.
  bannerShown_ = false;
  addChild(backing, kZOrderBannerBacking);
  refreshAdBanner(0.0f);
  // Safe to capture this: scheduled on this node, which unschedules it when it goes.
  schedule([this](float) { refreshAdBanner(kBannerRefreshInterval); }, kBannerRefreshInterval,
           kBannerRefreshKey);
}

void PBase::addBannerShiftNode(engine::Node* node) {
  if (node == nullptr) return;
  // A node is listed once, however often it is added.
  for (const auto& entry : shiftList_)
    if (entry.get() == node) return;
  shiftList_.emplace_back(node);
}

namespace {

/// The framework part of a shift-list node, when its user string marks it as a layer or a
/// sprite of the framework.
ZRBase* shiftableBase(engine::Node* node) {
  // Nodes that are not framework objects, or whose user string has been set to something else,
  // such as a record name, give null and are not shifted.
  ZRBase* base = ZRBase::convertToZRBase(node);
  if (base == nullptr) return nullptr;
  const std::string& type = base->getUserString();
  if (type != ZRBase::kTypeKeyZRLayer && type != ZRBase::kTypeKeyZRSprite) return nullptr;
  return base;
}

// Stops every action on the node, not just an earlier slide, so an animation running on a shifted
// control ends here. A duration of 0 places it immediately.
void moveNodeTo(engine::Node* node, const engine::Vec2& position, float duration) {
  node->stopAllActions();
  if (duration > 0.0f) {
    node->runAction(engine::MoveTo::create(duration, position));
  } else {
    node->setPosition(position);
  }
}

}  // namespace

// Acts only on a change between shown and hidden, so it can be called as often as wanted: repeated
// calls in the same state move nothing.
void PBase::refreshAdBanner(float duration) {
  if (bannerBacking_ == nullptr) return;
  const bool visible = ZRUtils::isAdsReallyVisible();
  const float top = visibleOrigin_.y + visibleSize_.height;
  if (visible && !bannerShown_) {
    bannerShown_ = true;
    moveNodeTo(bannerBacking_.get(), {0.0f, top}, duration);
    // The controls go down by the backing's height plus a gap of 10. For a height of 90, one saved
    // at y = 700 moves to 600.
    const float shift = bannerBacking_->getContentSize().height + 10.0f;
    for (const auto& entry : shiftList_) {
      ZRBase* base = shiftableBase(entry.get());
      if (base == nullptr) continue;
      // Measured from the saved position, not the current one, so repeated shows cannot push a
      // control further down each time. Nodes in the list need a saved position beforehand.
      engine::Vec2 saved = base->getSavedPosition();
      moveNodeTo(entry.get(), {saved.x, saved.y - shift}, duration);
    }
  } else if (!visible && bannerShown_) {
    bannerShown_ = false;
    moveNodeTo(bannerBacking_.get(), {0.0f, top + bannerHeight_ + 5.0f}, duration);
    // The overlay layer is brought back directly, even if initPopupMenu has not put it on the
    // shift list.
    if (overlayLayer_ != nullptr) {
      overlayLayer_->stopAllActions();
      overlayLayer_->restoreSavedPosition(duration);
    }
    for (const auto& entry : shiftList_) {
      ZRBase* base = shiftableBase(entry.get());
      if (base == nullptr) continue;
      // Ends a downward slide still in progress, which would otherwise compete with the way back.
      entry.get()->stopAllActions();
      base->restoreSavedPosition(duration);
    }
  }
}
