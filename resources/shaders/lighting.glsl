// Shared by the lit fragment shaders: directional lights, the ambient term and the hard
// shadow of the first light.
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec3 uLightDirection[4];  // where the light travels
uniform vec3 uLightColor[4];      // colour times intensity
uniform int uShadowEnabled;
uniform float uShadowStrength;
uniform float uShadowBias;        // shadow-map depth units
uniform sampler2DShadow uShadowMap;

in vec4 vShadowPosition;

// 1 in the light, 1 - strength in the shadow of the first light.
float ShadowFactor(vec3 normal) {
  if (uShadowEnabled == 0) return 1.0;
  vec3 p = vShadowPosition.xyz / vShadowPosition.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // Surfaces turned away from the light need more bias against acne.
  float ndl = clamp(dot(normal, -uLightDirection[0]), 0.05, 1.0);
  float bias = uShadowBias * clamp(sqrt(1.0 - ndl * ndl) / ndl, 1.0, 4.0);
  float lit = texture(uShadowMap, vec3(p.xy, p.z - bias));
  return 1.0 - uShadowStrength * (1.0 - lit);
}

vec3 Lighting(vec3 normal) {
  vec3 light = uAmbient;
  float shadow = ShadowFactor(normal);
  for (int i = 0; i < 4; ++i) {
    if (i >= uLightCount) break;
    float ndl = max(dot(normal, -uLightDirection[i]), 0.0);
    light += uLightColor[i] * ndl * (i == 0 ? shadow : 1.0);
  }
  return light;
}
