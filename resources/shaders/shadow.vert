// The shadow map: depth from the light only. The casters of one mesh are drawn together,
// one instance each (as many as uModel holds at a time).
layout(location = 0) in vec3 aPosition;

uniform mat4 uModel[32];
uniform mat4 uViewProjection;

void main() { gl_Position = uViewProjection * uModel[gl_InstanceID] * vec4(aPosition, 1.0); }
