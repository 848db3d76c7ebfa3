#pragma once

namespace Engine {
class World;
}

namespace App {

/// A small scene that shows what the renderer draws (`talvrix --demo-scene`): a track with
/// lanes, the hand with its magazines, a gun, enemies that punch and flash, a board pair, a
/// wall of numbered blocks, coins, particles, and a home-screen style UI with the FPS overlay.
void BuildDemoScene(Engine::World& world);

}  // namespace App
