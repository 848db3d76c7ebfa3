/*
 * Implements independent static helpers for range mapping, tag search, number parsing and
 * formatting, delayed callbacks and scaling. The velocity iteration count is the one value they
 * keep between calls. Some build on others: ValueIncreaseOverTime takes its fraction from
 * GetDifficultyPercent, and the money text gets its digit grouping from ConvertIntergerToString.
 */
#include "game/data/Extensions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/ClassWide.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace {

// Unity's default for the 2D solver.
Engine::ClassWide<int> g_velocityIterations(8);

// Adds a match before descending into it, which gives the pre-order result; children of a match
// are searched too. The pointers in `out` do not own the objects.
void CollectWithTag(const Engine::Transform& parent, std::string_view tag,
                    std::vector<Engine::GameObject*>& out) {
  for (Engine::Transform* child : parent.Children()) {
    Engine::GameObject& go = child->GetGameObject();
    if (go.CompareTag(tag)) out.push_back(&go);
    CollectWithTag(*child, tag, out);
  }
}

// Two is a minimum width, not a limit: 5 gives "05" and 125 stays "125".
std::string TwoDigits(long long value) {
  return fmt::format("{:02}", value);
}

}  // namespace

float Extensions::ScaleValue(float OldValue, float OldMin, float OldMax, float NewMin,
                             float NewMax) {
  // 5 from [0, 10] onto [100, 200] gives 5 * 100 / 10 + 100 = 150; an input of 15 extrapolates to
  // 250.
  return (OldValue - OldMin) * (NewMax - NewMin) / (OldMax - OldMin) + NewMin;
}

std::vector<Engine::GameObject*> Extensions::FindObjectsWithTag(const Engine::GameObject& parent,
                                                                std::string_view tag) {
  std::vector<Engine::GameObject*> found;
  CollectWithTag(parent.GetTransform(), tag, found);
  return found;
}

float Extensions::GetDifficultyPercent(float timer, float secondsToMaxDifficulty) {
  return std::clamp(timer / secondsToMaxDifficulty, 0.0f, 1.0f);
}

float Extensions::ValueIncreaseOverTime(float min, float max, float timer,
                                        float secondsToMaxDifficulty) {
  const float t = GetDifficultyPercent(timer, secondsToMaxDifficulty);
  // From 2 to 6 with the timer at 15 of 60 seconds, t is 0.25 and the result is 3.
  return min + (max - min) * t;
}

int Extensions::ConvertStringToInt(std::string_view text) {
  const std::string_view spaces = " \t\r\n\v\f";
  std::string_view s = text;
  const std::size_t first = s.find_first_not_of(spaces);
  s = first == std::string_view::npos ? std::string_view{} : s.substr(first);
  // For an empty view find_last_not_of gives npos, and npos + 1 wraps to 0, so blank text stays
  // empty and is refused below.
  s = s.substr(0, s.find_last_not_of(spaces) + 1);
  // from_chars takes "-" but not "+".
  if (s.size() > 1 && s[0] == '+' && s[1] != '-') s.remove_prefix(1);
  int value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // Tested before the general failure check, which would otherwise report a number that is too
  // large as not being a number.
  if (ec == std::errc::result_out_of_range) {
    throw std::out_of_range(fmt::format("'{}' does not fit a 32-bit integer", text));
  }
  // Parsing must reach the end of the text, so "12a" is refused although 12 was read.
  if (ec != std::errc{} || end != s.data() + s.size() || s.empty()) {
    throw std::invalid_argument(fmt::format("'{}' is not a decimal integer", text));
  }
  return value;
}

// The callback is taken by value, so the suspended coroutine holds it through the wait; whatever
// it refers to must still exist when it runs.
Engine::Routine Extensions::DelayCallBackByTime(Engine::Callback<void()> callback, float time) {
  co_await Engine::Seconds{time};
  callback();
}

Engine::Routine Extensions::DelayCallBackByFrame(Engine::Callback<void()> callback) {
  co_await Engine::EndOfFrame{};
  callback();
}

void Extensions::ChangePhysic2DVelocityInteration(int step) {
  g_velocityIterations = step;
}

int Extensions::Physic2DVelocityIterations() {
  return g_velocityIterations.Get();
}

void Extensions::SetGlobalScale(Engine::Transform& transform, glm::vec3 globalScale) {
  // With the local scale at 1, the lossy scale read next is the parents' share alone. Under a
  // parent scale of 2, a target of 3 then gives a local scale of 1.5. The parents' scale must be
  // non-zero on each axis.
  transform.SetLocalScale(glm::vec3(1.0f));
  const glm::vec3 lossy = transform.LossyScale();
  transform.SetLocalScale(
      glm::vec3(globalScale.x / lossy.x, globalScale.y / lossy.y, globalScale.z / lossy.z));
}

std::string Extensions::ConvertIntToMoneyStringValue(int money) {
  // Negative amounts also leave here, as plain digits.
  if (money <= 999) return std::to_string(money);
  // Hundredths of a thousand, rounded up; a fraction below 1e-7 is the double's error, not a
  // real remainder (1100 gives 110.00000000000001 and must stay 110).
  const double x = money / 1000.0 * 100.0;
  const double whole = std::trunc(x);
  const double fraction = x - whole;
  auto c = static_cast<long long>(whole);
  if (static_cast<long long>(std::trunc(fraction * 1e7)) > 0) ++c;
  // 1999 gives 199.9, rounded up to 200 hundredths: 2 thousands and no decimals, so "2K". 1500
  // gives 150, whose "50" is trimmed to "5" for "1.5K".
  const long long thousands = c / 100;
  const long long hundredths = c % 100;
  std::string decimals = TwoDigits(hundredths);
  while (!decimals.empty() && decimals.back() == '0')
    decimals.pop_back();
  std::string text = ConvertIntergerToString(static_cast<int>(thousands));
  if (!decimals.empty()) text += "." + decimals;
  return text + "K";
}

std::string Extensions::ConvertIntergerToString(int value) {
  std::string digits = std::to_string(value);
  // Negative numbers of any size return here too, without commas.
  if (value < 1000) return digits;
  // Walks from the last digit to the first, a "," after every third; built backwards.
  std::string result;
  result.reserve(digits.size() + digits.size() / 3);
  int count = 3;
  for (std::size_t i = digits.size(); i-- > 0;) {
    result.push_back(digits[i]);
    if (--count == 0) {
      result.push_back(',');
      count = 3;
    }
  }
  std::reverse(result.begin(), result.end());
  // A digit count divisible by three leaves a comma in front: 123456 becomes ",123,456" before
  // this trim.
  const std::size_t first = result.find_first_not_of(',');
  const std::size_t last = result.find_last_not_of(',');
  return result.substr(first, last - first + 1);
}

std::string Extensions::ConvertFloatToTimeString(float _floatValue) {
  // Casting a float beyond the integer range (or NaN) to int is undefined; count in 64 bits and
  // keep absurd values far inside that range.
  if (std::isnan(_floatValue)) return "00:00";
  const double clamped = std::clamp(static_cast<double>(_floatValue), -1e15, 1e15);
  // 59.9 truncates to 59 and counts as 60, giving "01:00"; -0.5 truncates to 0 and still gives
  // "00:01".
  const long long n = static_cast<long long>(std::trunc(clamped)) + 1;
  if (n <= 0) return "00:00";
  return TwoDigits(n / 60) + ":" + TwoDigits(n % 60);
}
