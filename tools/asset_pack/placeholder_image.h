// Placeholder pictures: a plain shape in a colour, with a darker rim, and its name written on
// it; encoded as PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/asset_pack/asset_manifest.h"
#include "tools/asset_pack/canvas.h"

namespace asset_pack {

class LabelFont;

/// Smallest pixel size a label is written at; a shape too small for it stays unlabelled.
inline constexpr int kMinLabelPixels = 6;

/// Paints `recipe` with `label` (null font: no label). Pixels outside the shape stay transparent.
Canvas paintPlaceholder(const ImageRecipe& recipe, const std::string& label, LabelFont* font);

/// The canvas as PNG bytes (RGBA, 8 bits a channel); empty when encoding fails.
std::vector<uint8_t> encodePng(const Canvas& canvas);

}  // namespace asset_pack
