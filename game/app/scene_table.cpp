// The scene table and its registration.
#include "game/app/scene_table.h"

#include <memory>
#include <vector>

#include "app/p_loader.h"
#include "game/main_scene.h"
#include "game/welecome.h"
// The care levels, one folder each under game/levels/ (README: "Adding a level").
#include "game/levels/bath_room/p006_bath_room.h"
#include "game/levels/babysitting/p007_babysitting.h"
#include "game/levels/cosplay/p008_cosplay.h"
#include "game/levels/examine/p002_examine.h"
#include "game/levels/look_after/p001_look_after.h"
#include "game/levels/operation/p004_operation.h"
#include "game/levels/outdoor/p009_outdoor.h"
#include "game/levels/pre_bearing/p005_pre_bearing.h"
#include "game/levels/room/p003_room.h"

namespace {

/// The rows, by number. A care level not built yet has no create function (nullptr): the
/// hub's level choice cannot open it and says so in the log.
const std::vector<SceneRow>& rows() {
  static const auto* table = new std::vector<SceneRow>{
      // 0: P001_LookAfter, game/levels/look_after/
      {
          .number = kGameLookAfter,
          .name = "LookAfter",
          .createScene = &P001_LookAfter::createScene,
          .asyncLoadSceneResource = &P001_LookAfter::asyncLoadSceneResource,
          .soundGroups = {"P001"},
          .musicKey = "BGM:BGM_4",
          .hearts = 1,
      },
      // 1: P002_Examine, game/levels/examine/
      {
          .number = kGameExamine,
          .name = "Examine",
          .createScene = &P002_Examine::createScene,
          .asyncLoadSceneResource = &P002_Examine::asyncLoadSceneResource,
          .soundGroups = {"P002"},
          .musicKey = "BGM:BGM_3",
          .hearts = 1,
      },
      // 2: P003_Room, game/levels/room/
      {
          .number = kGameRoom,
          .name = "Room",
          .createScene = &P003_Room::createScene,
          .asyncLoadSceneResource = &P003_Room::asyncLoadSceneResource,
          .soundGroups = {"P003"},
          .musicKey = "BGM:BGM_1",
          .hearts = 2,
      },
      // 3: P004_Operation, game/levels/operation/
      {
          .number = kGameOperation,
          .name = "Operation",
          .createScene = &P004_Operation::createScene,
          .asyncLoadSceneResource = &P004_Operation::asyncLoadSceneResource,
          .soundGroups = {"P004"},
          .musicKey = "BGM:BGM_3",
          .hearts = 2,
      },
      // 4: P005_PreBearing, game/levels/pre_bearing/
      {
          .number = kGamePreBearing,
          .name = "PreBearing",
          .createScene = &P005_PreBearing::createScene,
          .asyncLoadSceneResource = &P005_PreBearing::asyncLoadSceneResource,
          .soundGroups = {"P005"},
          .musicKey = "BGM:BGM_3",
          .hearts = 3,
          .introductionDelay = 3.0f,
      },
      // 5: P006_BathRoom, game/levels/bath_room/
      {
          .number = kGameBathRoom,
          .name = "BathRoom",
          .createScene = &P006_BathRoom::createScene,
          .asyncLoadSceneResource = &P006_BathRoom::asyncLoadSceneResource,
          .soundGroups = {"P006"},
          .musicKey = "BGM:BGM_4",
          .hearts = 3,
      },
      // 6: P007_Babysitting, game/levels/babysitting/
      {
          .number = kGameBabysitting,
          .name = "Babysitting",
          .createScene = &P007_Babysitting::createScene,
          .asyncLoadSceneResource = &P007_Babysitting::asyncLoadSceneResource,
          .soundGroups = {"P007"},
          .musicKey = "BGM:BGM_1",
          .hearts = 4,
      },
      // 7: P008_Cosplay, game/levels/cosplay/ (wins no hearts)
      {
          .number = kGameCosplay,
          .name = "Cosplay",
          .createScene = &P008_Cosplay::createScene,
          .asyncLoadSceneResource = &P008_Cosplay::asyncLoadSceneResource,
          .soundGroups = {"P008"},
          .musicKey = "BGM:BGM_3",
      },
      // 8: P009_Outdoor, game/levels/outdoor/ (wins no hearts, shows no advert on leaving)
      {
          .number = kGameOutdoor,
          .name = "Outdoor",
          .createScene = &P009_Outdoor::createScene,
          .asyncLoadSceneResource = &P009_Outdoor::asyncLoadSceneResource,
          .soundGroups = {"P009"},
          .musicKey = "BGM:BGM_4",
          .showsFullScreenAdOnLeave = false,
      },
      // 9: reserved, named
      {.number = kGameWelcomeReserved, .name = "Welcome", .isReserved = true},
      // 10: the welcome scene; the splash builds it directly, the menu's home button comes
      // back to it
      {
          .number = kGameWelcome,
          .createScene = &Welecome::createScene,
          .asyncLoadSceneResource = &Welecome::asyncLoadSceneResource,
          .soundGroups = {"Start"},
          .musicKey = "BGM:BGM_1",
          .showsFullScreenAdOnLeave = false,
          .hasLevelMenu = false,
      },
      // 11: reserved
      {.number = kGameReserved11, .isReserved = true},
      // 12: reserved, named
      {.number = kGameBox2d, .name = "Box2d", .isReserved = true},
      // 13: the hub
      {
          .number = kGameMainScene,
          .name = "Mainscene",
          .createScene = &MainScene::createScene,
          .asyncLoadSceneResource = &MainScene::asyncLoadSceneResource,
          .soundGroups = {"MainScene", "Game"},
          .musicKey = "BGM:BGM_2",
          .musicEffectKey = "MainScene:map_nurse1",
          .showsFullScreenAdOnLeave = false,
          .hasBackButton = false,
          .hasGuideArrows = false,
          .isHub = true,
      },
  };
  return *table;
}

/// The registry entries made from the table; game thread only.
std::vector<std::unique_ptr<PLoader>>& tableEntries() {
  static auto* entries = new std::vector<std::unique_ptr<PLoader>>;
  return *entries;
}

}  // namespace

std::span<const SceneRow> sceneTable() {
  return rows();
}

const SceneRow* findSceneRow(int number) {
  for (const SceneRow& row : rows())
    if (row.number == number) return &row;
  return nullptr;
}

void registerScenes() {
  for (const SceneRow& row : rows())
    if (PLoader::getLoader(row.number) == nullptr)
      tableEntries().push_back(std::make_unique<PLoader>(row));
}

void unregisterScenes() {
  tableEntries().clear();
}
