#pragma once

#include <array>
#include <string_view>

namespace Engine {
class ResourceRegistry;
class World;
}  // namespace Engine

namespace CoreSound {

class SoundManager;

/// The game's sounds, made by code at start-up, and the sound manager's scene object.
class SoundLibrary {
 public:
  /// The names of every sound the game plays.
  static constexpr std::array<std::string_view, 10> SOUND_NAMES = {
      "UI",       "Shoot",    "Collect_money", "Monster_Die", "Reload",
      "Pick_Gun", "Confetti", "Win",           "Lose",        "Coin_fly"};
  /// Players in the pool of the scene's sound manager.
  static constexpr int DEFAULT_PLAYERS = 16;

  /// Synthesises the ten sounds and registers them as clips "Sounds/<name>".
  static void RegisterSounds(Engine::ResourceRegistry& registry);
  /// A "SoundManager" object with a pool of `players` idle players (each a child with an
  /// AudioSource and a PlayingSound).
  static SoundManager& BuildSoundManager(Engine::World& world, int players = DEFAULT_PLAYERS);
};

}  // namespace CoreSound
