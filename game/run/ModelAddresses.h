#pragma once

#include <string>

/// Template paths of the run's models, registered by the scene assembler from the model
/// documents and loaded by the guns and the hand.
struct ModelAddresses {
  /// "GunModels/<type>/<index>": a gun's model (also the shop's display copy).
  static std::string GunModelPath(int type, int index) {
    return "GunModels/" + std::to_string(type) + "/" + std::to_string(index);
  }
  /// "Magazines/<type>/<index>": a magazine's model.
  static std::string MagazinePath(int type, int index) {
    return "Magazines/" + std::to_string(type) + "/" + std::to_string(index);
  }
};
