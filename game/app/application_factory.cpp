// The hosts' application factory: the game.
#include "game/app/application_factory.h"

#include "app/common.h"
#include "game/app/game_application.h"
#include "game/app/game_player_link.h"

std::unique_ptr<engine::Application> createWhelpwiseApplication() {
  // The player's --seed also fixes which of a key's sounds the controller picks.
  whelpwiseSeedHandler = [](uint32_t seed) { Common::sound.seedRandom(seed); };
  linkGameToPlayer();
  return std::make_unique<GameApplication>();
}
