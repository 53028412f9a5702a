// The fragment programs of the shader sprites (GLSL ES 1.00, the precision line is added when
// they are compiled). Every program samples the sprite's picture on u_texture, multiplies by
// the vertex colour and gives premultiplied colour, as the pictures are.
#pragma once

namespace zr_shaders {

/// Greyscale: g = dot(rgb, (0.299, 0.587, 0.114)) of picture times colour.
extern const char* const kGray;
/// Picture times mask (u_mask) on all four channels.
extern const char* const kMultiply;
/// 1 - (1 - picture)(1 - mask), the picture's alpha.
extern const char* const kScreen;
/// Per channel: 2 t m below one half, else 1 - 2 (1 - t)(1 - m); the picture's alpha.
extern const char* const kOverlay;
/// HSL: the hue of the mask, saturation and lightness of the picture.
extern const char* const kHue;
/// HSL: the saturation of the mask, hue and lightness of the picture.
extern const char* const kSaturation;
/// HSL: hue and saturation of the mask, lightness of the picture.
extern const char* const kColor;
/// HSL: the lightness of the mask, hue and saturation of the picture.
extern const char* const kLuminosity;
/// HSL recolouring to c_mask with the scales s_scale and l_scale (no mask texture).
extern const char* const kColorHSL;
/// Weighted mean of the samples around the point (resolution, blurRadius, sampleNum,
/// sampleStep).
extern const char* const kBlur;
/// The blur of radius 5 and 3 samples, unrolled (resolution).
extern const char* const kBlurQuick;

/// The largest sample number the blur takes: its loops have a fixed bound of 63 samples an
/// axis, and it takes 2 x sample number - 1 of them.
inline constexpr float kMaxBlurSampleNum = 32.0f;

}  // namespace zr_shaders
