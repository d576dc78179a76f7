// Every mesh: world position, normal frame and texture coordinates for the fragment
// shaders, and the position in the shadow map's clip space.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aTangent;

uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform vec4 uUvRect;     // part of the texture the mesh's 0..1 covers: u0, v0, u1, v1
uniform vec4 uMainTexST;  // _MainTex scale (xy) and offset (zw)

out vec3 vWorldPosition;
out vec3 vNormal;
out vec3 vTangent;
out vec3 vBitangent;
out vec2 vUv;        // _MainTex coordinates
out vec2 vMeshUv;    // the mesh's own 0..1 coordinates (the ground's word picture)
out vec4 vShadowPosition;

void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPosition = world.xyz;
  vNormal = normalize(uNormalMatrix * aNormal);
  vTangent = normalize(uNormalMatrix * aTangent.xyz);
  vBitangent = cross(vNormal, vTangent) * aTangent.w;
  vMeshUv = aUv;
  vUv = mix(uUvRect.xy, uUvRect.zw, aUv) * uMainTexST.xy + uMainTexST.zw;
  vShadowPosition = uShadowMatrix * world;
  gl_Position = uViewProjection * world;
}
