// Colour inversion: each colour channel of the tinted picture turned over, its alpha kept.
// Uniform u_texture: the picture, on texture unit 0. Pictures with straight alpha (picture files).
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D u_texture;
varying vec4 v_color;
varying vec2 v_texCoord;

void main() {
    vec4 c = texture2D(u_texture, v_texCoord) * v_color;
    gl_FragColor = vec4(vec3(1.0) - c.rgb, c.a);
}
