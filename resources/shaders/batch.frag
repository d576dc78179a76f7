uniform sampler2D uTexture;

in vec2 vUv;
in vec4 vColor;

out vec4 fragColor;

void main() { fragColor = texture(uTexture, vUv) * vColor; }
