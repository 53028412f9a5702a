// The screen's scale against the design resolution.
#include "app/screen_scale.h"

float TO_SCALE_WIDTH = 1.0f;
float TO_SCALE_HEIGHT = 1.0f;
