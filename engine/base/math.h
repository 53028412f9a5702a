// The engine's math types in one include.
#pragma once

#include "engine/base/color.h"
#include "engine/base/mat4.h"
#include "engine/base/rect.h"
#include "engine/base/size.h"
#include "engine/base/vec2.h"
