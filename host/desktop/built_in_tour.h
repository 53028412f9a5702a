// The short tour the player runs headless when it is given neither a script nor a number of
// frames (what ./play does on a machine without a display).
#pragma once

#include <string_view>

/// The tour as a touch script (see player_script.h).
std::string_view builtInTourScript();
