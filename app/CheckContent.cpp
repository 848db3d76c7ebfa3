#include "app/CheckContent.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/resources/Resources.h"
#include "game/scene/StartupDocuments.h"

namespace App {

int CheckContent(const std::string& assetsDir, std::ostream& out, std::ostream& err) {
  // A registry of its own, as a World's would be: every document is read by the reader start-up
  // uses, and what that reader registers is thrown away with it.
  Engine::ResourceRegistry registry(assetsDir);
  std::string faults;
  std::vector<std::string> passed;
  if (!StartupDocuments::ReadAll(registry, faults, &passed)) {
    std::istringstream lines(faults);
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) err << (std::filesystem::path(assetsDir) / line).string() << '\n';
    return 1;
  }
  out << "content ok:";
  for (std::size_t i = 0; i < passed.size(); ++i)
    out << (i == 0 ? " " : ", ") << passed[i];
  out << '\n';
  return 0;
}

}  // namespace App
