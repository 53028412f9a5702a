// Sources of the engine's built-in shaders, for programs of the game that
// pair its own fragment shader with one of the engine's vertex shaders.
#pragma once

namespace engine::shaders {

/// Node-space positions moved by u_MVPMatrix; passes v_color and v_texCoord.
extern const char* const kPositionTextureColorVert;
/// World-space positions moved by u_PMatrix only (batched sprites).
extern const char* const kPositionTextureColorNoMVPVert;
/// Texture on u_texture times v_color.
extern const char* const kPositionTextureColorFrag;
/// The same, discarding fragments whose texture alpha is not above u_alphaThreshold.
extern const char* const kAlphaTestFrag;
/// Greyscale of texture times colour, alpha kept.
extern const char* const kGrayScaleFrag;
/// Glyph coverage (texture alpha) times v_color.
extern const char* const kTextFrag;
/// Glyph fill (intensity) in v_color over the outline (alpha) in u_effectColor.
extern const char* const kTextOutlineFrag;

}  // namespace engine::shaders
