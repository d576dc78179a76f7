// "UnlitTextureColor", "Unlit/*" and sprites: _MainTex x _Color, no lighting.
uniform sampler2D uMainTex;
uniform vec4 uColor;

in vec2 vUv;

out vec4 fragColor;

void main() { fragColor = texture(uMainTex, vUv) * uColor; }
