
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec3 uToLight;
uniform float uPlaneY;
out float vHeight;
out vec3 vWorld;
void main() {
  vec4 w = uModel * vec4(aPosition, 1.0);
  float h = w.y - uPlaneY;
  vHeight = h;
  vec3 p = w.xyz - uToLight * (h / max(uToLight.y, 0.2));
  p.y = uPlaneY + 0.004;
  vWorld = p;
  gl_Position = uViewProj * vec4(p, 1.0);
}
