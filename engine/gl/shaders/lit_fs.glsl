
in vec3 vWorld;
in vec3 vNormal;
uniform vec4 uColor;
uniform float uEmission;
uniform float uRim;
uniform float uTwoSided;
uniform vec3 uCameraPos;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  vec3 v = normalize(uCameraPos - vWorld);
  if (uTwoSided > 0.5 && dot(n, v) < 0.0) n = -n;
  float ndl = dot(n, uToLight);
  // A soft, wrapped light: shapes read clearly without hard black sides.
  float diffuse = smoothstep(-0.25, 0.95, ndl);
  vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
  vec3 base = uColor.rgb;
  vec3 col = base * (ambient + uLightColor * diffuse);
  vec3 h = normalize(uToLight + v);
  col += uLightColor * pow(max(dot(n, h), 0.0), 48.0) * 0.22;
  float fres = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 3.0);
  col += fres * 0.12 * uSky;
  col += fres * uRim * vec3(1.0, 0.96, 0.92);
  col += base * uEmission;
  float dist = length(uCameraPos - vWorld);
  float f = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  col = mix(col, uFogColor, f * (2.0 - f));
  fragColor = vec4(col, uColor.a);
}
