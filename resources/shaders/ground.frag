// "Ziemia", the board's ground: its texture tinted by _Kolor, the word picture _AlphaTex
// laid over it by the picture's own alpha, then lit and shadowed like "Standard".
uniform sampler2D uMainTex;
uniform sampler2D uAlphaTex;
uniform vec4 uKolor;

in vec3 vNormal;
in vec2 vUv;
in vec2 vMeshUv;

out vec4 fragColor;

void main() {
  vec4 ground = texture(uMainTex, vUv) * uKolor;
  vec4 picture = texture(uAlphaTex, vMeshUv);
  vec3 albedo = mix(ground.rgb, picture.rgb, picture.a);
  fragColor = vec4(albedo * Lighting(normalize(vNormal)), ground.a);
}
