// The screen's scale against the design resolution, set once at launch by the application and
// read by the scenes that size their pictures to the screen.
#pragma once

/// The visible size divided by the design size, per axis; 1 until the launch sets them.
extern float TO_SCALE_WIDTH;
extern float TO_SCALE_HEIGHT;
