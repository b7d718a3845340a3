// Colour inversion: the engine's standard vertex stage.
// Attributes: a_position (location 0, design pixels), a_color (1, the node's colour and opacity),
// a_texCoord (2). Uniform u_mvp: design pixels to clip space.
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_mvp;
varying vec4 v_color;
varying vec2 v_texCoord;

void main() {
    gl_Position = u_mvp * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
