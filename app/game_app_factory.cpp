// The player's application factory: the real game.
#include "app/common.h"
#include "app/game_application.h"
#include "app/game_player_link.h"
#include "host/desktop/application_factory.h"

std::unique_ptr<engine::Application> createWhelpwiseApplication() {
  // The player's --seed also fixes which of a key's sounds the controller picks.
  whelpwiseSeedHandler = [](uint32_t seed) { Common::sound.seedRandom(seed); };
  linkGameToPlayer();
  return std::make_unique<GameApplication>();
}
