
in vec2 vUv;
in vec4 vColor;
in vec4 vOutline;
in vec4 vParams;
in vec3 vWorld;
uniform sampler2D uTexture;
uniform float uUseFog;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
  int mode = int(vParams.x + 0.5);
  vec4 c = vec4(0.0);
  if (mode == 1) {
    float d = texture(uTexture, vUv).r;
    float w = max(fwidth(d) * 0.75, 0.002);
    float fill = smoothstep(0.5 - w, 0.5 + w, d);
    vec4 body = vec4(vColor.rgb, 1.0) * vColor.a * fill;
    if (vParams.y > 0.0) {
      float edge = 0.5 - vParams.y;
      float o = smoothstep(edge - w, edge + w, d);
      vec4 rim = vec4(vOutline.rgb, 1.0) * vOutline.a * o;
      c = body + rim * (1.0 - body.a);
    } else {
      c = body;
    }
  } else if (mode == 3) {
    float r = length(vUv - vec2(0.5)) * 2.0;
    float a = 1.0 - smoothstep(0.45, 1.0, r);
    c = vec4(vColor.rgb, 1.0) * vColor.a * a;
  } else if (mode == 4) {
    c = vec4(vColor.rgb, 1.0) * vColor.a;
  } else {
    if (mode == 2) {
      vec2 p = vParams.zw - vec2(0.5);
      float turn = atan(p.x, p.y) / 6.2831853;
      if (turn < 0.0) turn += 1.0;
      if (turn > vParams.y) discard;
    }
    vec4 t = texture(uTexture, vUv);
    c = vec4(t.rgb * vColor.rgb, t.a) * vColor.a;
  }
  if (uUseFog > 0.5) {
    float dist = length(uCameraPos - vWorld);
    float f = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    c.rgb = mix(c.rgb, uFogColor * c.a, f * (2.0 - f));
  }
  if (c.a <= 0.001) discard;
  fragColor = c;
}
