// Grey scale: the tinted picture's luminance in all three channels, its alpha kept.
// Uniform u_texture: the picture, on texture unit 0.
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D u_texture;
varying vec4 v_color;
varying vec2 v_texCoord;

void main() {
    vec4 c = texture2D(u_texture, v_texCoord) * v_color;
    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(grey, grey, grey, c.a);
}
