// The grey-out program of locked items: vertices already in world space (as every batched
// sprite draws), only the projection applies.
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_PMatrix;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
  gl_Position = u_PMatrix * a_position;
  v_color = a_color;
  v_texCoord = a_texCoord;
}
