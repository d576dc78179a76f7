// "Standard": _Color x _MainTex, with an optional normal map, lit by the directional
// lights with the first one's shadow.
uniform sampler2D uMainTex;
uniform sampler2D uBumpMap;
uniform int uHasBumpMap;
uniform vec4 uColor;

in vec3 vNormal;
in vec3 vTangent;
in vec3 vBitangent;
in vec2 vUv;

out vec4 fragColor;

void main() {
  vec4 albedo = texture(uMainTex, vUv) * uColor;
  vec3 n = normalize(vNormal);
  if (uHasBumpMap != 0) {
    vec3 t = texture(uBumpMap, vUv).xyz * 2.0 - 1.0;
    n = normalize(t.x * normalize(vTangent) + t.y * normalize(vBitangent) + t.z * n);
  }
  fragColor = vec4(albedo.rgb * Lighting(n), albedo.a);
}
