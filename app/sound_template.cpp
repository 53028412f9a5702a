// The sound table: every key the game plays, with its files and playback settings. The same
// rows serve every language; the table is rebuilt when the language changes so that a
// language with its own recordings can be given rows of its own.
#include "app/sound_template.h"

#include <string>

#include "app/config_data_template.h"
#include "app/config_language_setting.h"

namespace {

// Fills the shared sound table from a constant array of rows, so a sound is added or retuned by
// editing one row. Each row holds only what differs between sounds; InitData turns it into a full
// SoundTemplate, adds the mode and volume that all rows share, and stores it in
// ConfigDataTemplate<SoundTemplate> under the row's key. The array itself never changes. What does
// change is the static state of that template: the map, the language it was built for and the
// built flag, which together decide whether a call does any work.
constexpr const char* kNoRepetitionRandom = "NoRepetitionRandom";

/// One row: everything but the key and the files has the common default unless given.
struct SoundRow {
  // Rows are initialised by position, so the field order here is part of the table's format:
  // reordering or inserting a field would shift the values of the existing rows. A row that needs
  // a later field must spell out the ones before it, as "General:shake_tao" does with false and
  // 0.0f to reach its delay of 3.5.
  const char* key;
  // Several paths share one string, joined by colons, so a path cannot itself contain a colon. An
  // empty string still makes an entry: "General:step" is a known key without a sound file.
  const char* files;
  bool loop = false;
  // It can be combined with loop: "P004:Electricity" loops but is cut off after 0.6 seconds.
  float duration = 0.0f;
  float delay = 0.0f;
  // Every row that sets this names its own key, which keeps a sound from starting over itself:
  // "P001:Shaveing" asked for again while it still plays is not started a second time. The default
  // is "" and not null because InitData assigns it to a std::string, which must not be given a
  // null pointer.
  const char* exclusions = "";
};

// clang-format off
const SoundRow kSoundRows[] = {
    {"General:sfx_01_1", "sound/General_ui_movein.mp3"},
    {"General:sfx_02_1", "sound/general_movein.mp3"},
    {"General:sfx_03", "sound/General_touch.mp3"},
    {"General:sfx_05", "sound/General_wrong.mp3"},
    {"General:correct01", "sound/general_correct1.mp3"},
    {"General:correct02", "sound/general_correct2.mp3"},
    {"General:step", ""},
    {"General:change", "sound/General_change.mp3"},
    {"General:finish01", "sound/General_finish01.mp3"},
    {"General:finish02", "sound/General_finish02.mp3"},
    {"General:atomizing", "sound/General_atomizing.mp3", true},
    {"General:dog_nromal", "sound/General_dog_happy.mp3"},
    {"General:dog_happy", "sound/General_dog_happy.mp3"},
    {"General:dog_eat", "sound/General_dog_eat.mp3"},
    {"General:dog_cry", "sound/General_dog_cry.mp3"},
    {"General:dog_zzz", "sound/General_dog_zzz.mp3", true},
    {"General:spray", "sound/General_water.mp3", true},
    {"General:heart", "sound/General_heart.mp3"},
    {"General:tray", "sound/General_tray.mp3"},
    {"General:light", "sound/General_lighton.mp3"},
    {"General:shake", "sound/General_shake.mp3"},
    {"General:shake_tao", "sound/General_shake.mp3", false, 0.0f, 3.5f},
    {"General:open", "sound/General_open.mp3"},
    {"General:heart_fly", "sound/General_heart_fly.mp3"},
    {"Common:button", "sound/button.mp3"},
    {"Common:button2", "sound/button2.mp3"},
    {"Common:popup", "sound/popup.mp3"},
    {"Common:close", "sound/close.mp3"},
    {"Common:camera", "sound/camera.wav"},
    {"Start:start_nurse", "sound/LOGO.mp3"},
    {"Start:LOGO", ""},
    {"Start:Ambience", ""},
    {"MainScene:map_nurse1", "sound/map_nurse1.mp3"},
    {"MainScene:map_nurse2", "sound/map_nurse2_1.mp3:sound/map_nurse2_2.mp3"},
    {"MainScene:all", "sound/MainScene_all.mp3"},
    {"MainScene:buy", "sound/MainScene_buy.mp3"},
    {"MainScene:nurse_bought",
     "sound/nurse_bought_1.mp3:sound/nurse_bought_2.mp3:sound/nurse_bought_3.mp3:"
     "sound/nurse_bought_4.mp3"},
    {"MainScene:nurse_more", "sound/nurse_more.mp3", false, 7.0f, 0.0f, "MainScene:nurse_more"},
    {"MainScene:decorate", "sound/MainScene_decorate.mp3"},
    {"Game:gamewin_nurse",
     "sound/gamewin_nurse_1.mp3:sound/gamewin_nurse_2.mp3:sound/gamewin_nurse_3.mp3:"},
    {"Game:star", ""},
    {"P001:P001_nurse", "sound/P001_nurse.mp3"},
    {"P001:DogFood", "sound/P001_DogFood.mp3"},
    {"P001:Shaver", "sound/P001_Razor.mp3", true},
    {"P001:Shaveing", "sound/P001_Razor_1.mp3:sound/P001_Razor_2.mp3:sound/P001_Razor_3.mp3",
     false, 0.7f, 0.0f, "P001:Shaveing"},
    {"P001:bug", "sound/P001_bug.mp3"},
    {"P001:radio", "sound/P009_radio.mp3"},
    {"P001:NailClipper", "sound/P001_NailClipper.mp3", true},
    {"P002:P002_nurse", "sound/P002_nurse.mp3"},
    {"P002:heartbeat", "sound/P002_heartbeat.mp3"},
    {"P002:pressure_1", "sound/P002_pressure_1.mp3"},
    {"P002:pressure_2", "sound/P002_pressure_2.mp3"},
    {"P002:noise", "sound/P002_noise.mp3", true},
    {"P002:bottle", "sound/P002_bottle.mp3"},
    {"P002:thermometer", "sound/P002_thermometer.mp3", true},
    {"P003:P003_nurse", "sound/P003_nurse.mp3"},
    {"P003:lamp", "sound/P003_lamp.mp3"},
    {"P003:toy", "sound/P007_toy.mp3"},
    {"P004:P004_nurse", "sound/P004_nurse.mp3"},
    {"P004:pull", "sound/P004_pull.mp3", false, 0.6f},
    {"P004:pullout", "sound/P004_pullout.mp3", false, 1.0f},
    {"P004:clean", "sound/P006_soap.mp3", false, 0.6f, 0.0f, "P004:clean"},
    {"P004:Transfusion", "sound/P004_Transfusion.mp3"},
    {"P004:Inject", "sound/P004_Inject.mp3", true},
    {"P004:Screwdriver", "sound/P004_screw_rotate.mp3"},
    {"P004:Gear", "sound/P004_gear.mp3"},
    {"P004:Electricity", "sound/P004_electricity.mp3", true, 0.6f},
    {"P004:MetalPanel", "sound/P004_MetalPanel.mp3"},
    {"P004:gear_1", "sound/P004_gear_1.mp3"},
    {"P004:move_gear", "", true},
    {"P005:P005_nurse", "sound/P005_nurse.mp3", false, 3.0f},
    {"P005:rub", "sound/P005_wipe.mp3", false, 0.7f, 0.0f, "P005:rub"},
    {"P005:comb", "sound/P005_comb.mp3", true, 0.7f, 0.0f, "P005:comb"},
    {"P005:Injector", "sound/P005_injector.mp3", false, 1.0f, 0.0f, "P005:Injector"},
    {"P005:cloth", "sound/P005_cloth_1.mp3:sound/P005_cloth_2.mp3:sound/P005_cloth_3.mp3"},
    {"P005:unguent", "sound/P005_unguent.mp3"},
    {"P005:bath_towel", "sound/P005_bath_towel.mp3"},
    {"P005:pour", "sound/P005_pour.mp3"},
    {"P005:drink", "sound/P005_drink.mp3"},
    {"P005:light", "sound/P005_light.mp3"},
    {"P006:P006_nurse", "sound/P006_nurse.mp3"},
    {"P006:soap", "sound/P006_soap.mp3", false, 0.7f, 0.0f, "P006:soap"},
    {"P006:Bubble", "sound/P006_bubble_appear.mp3", false, 0.7f, 0.0f, "P006:Bubble"},
    {"P006:water", "sound/P006_shower_head.mp3", true},
    {"P006:wind", "sound/P006_hair_drier.mp3", true},
    {"P006:boom", "sound/P006_boom.mp3"},
    {"P006:toy", "sound/P006_toy.mp3"},
    {"P006:brush_teeth", "sound/P006_toothbrush.mp3", false, 3.0f, 0.0f, "P006:brush_teeth"},
    {"P006:drink_brush", "sound/drink_brush.mp3"},
    // The bath's towel is heard with the pre-bearing level's towel file.
    {"P006:bath_towel", "sound/P005_bath_towel.mp3"},
    {"P007:P007_nurse", "sound/P007_nurse.mp3"},
    {"P007:milk", "sound/P007_milk.mp3"},
    {"P007:toy", "sound/P007_toy.mp3", true},
    {"P007:drink", "sound/P007_drink.mp3"},
    {"P008:P008_nurse", "sound/P008_nurse.mp3"},
    {"P008:nurse_tip", "sound/nurse_tip.mp3"},
    {"P008:button1", "sound/P008_button1.mp3"},
    {"P008:button2", "sound/P008_button2.mp3"},
    {"P009:P009_nurse", "sound/P009_nurse.mp3"},
    {"P009:Radio", "sound/P009_radio.mp3"},
    {"P009:ukelele", "sound/P009_guitar.mp3", true},
    {"P009:MusicBox", "sound/P009_musicbox.mp3"},
    {"P009:robot", "sound/P009_robot.mp3"},
    {"P009:alien", "sound/P009_alien.mp3"},
    {"P009:ball", "sound/sfx_livingroom_3.mp3"},
    {"P009:frisbee", "sound/sfx_livingroom_1.mp3", false, 0.4f},
    {"P009:sunshine", "sound/P009_sea.mp3"},
    {"P009:forest", "sound/P009_forest.mp3"},
    {"BGM:BGM_1", "sound/BGM_homepage.mp3"},
    {"BGM:BGM_2", "sound/BGM_hall.mp3"},
    {"BGM:BGM_3", "sound/BGM_treatment.mp3"},
    {"BGM:BGM_4", "sound/BGM_outdoors.mp3"},
};
// clang-format on

}  // namespace

// Cheap to call repeatedly: while the language is unchanged it returns before touching the map. A
// rebuild empties the map first, so references to its entries must not be held across a language
// change.
void SoundTemplate::InitData() {
  using Table = ConfigDataTemplate<SoundTemplate>;
  std::string language = ConfigLanguageSetting::instance()->getCurLanguageName();
  // The flag is tested as well as the name, so the first call builds the table whatever
  // lastLoadLanguage holds at that point.
  if (Table::isInstance && language == Table::lastLoadLanguage) return;
  Table::mapdata.clear();
  Table::lastLoadLanguage = language;
  Table::isInstance = true;
  for (const SoundRow& row : kSoundRows) {
    // A fresh object for each row, so no value carries over from the row before.
    SoundTemplate t;
    t.key = row.key;
    t.mode = kNoRepetitionRandom;
    // Copied whole, not split: "MainScene:map_nurse2" keeps its two paths in one string.
    t.files = row.files;
    t.duration = row.duration;
    t.delay = row.delay;
    t.loop = row.loop;
    t.exclusions = row.exclusions;
    t.volume = 1.0f;
    // Assignment through the index means that if two rows had the same key, the later one would
    // replace the earlier without notice.
    Table::mapdata[t.key] = t;
  }
}
