
in float vHeight;
in vec3 vWorld;
uniform float uAlpha;
uniform vec3 uCameraPos;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
  if (vHeight < 0.015) discard;
  float dist = length(uCameraPos - vWorld);
  float f = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  float a = uAlpha * clamp(1.0 - vHeight * 0.12, 0.35, 1.0) * (1.0 - f);
  fragColor = vec4(0.06, 0.08, 0.20, 1.0) * a;
}
