#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {
class ResourceLoader;
}

// Finds the packaged assets that the catalogues name but the game could not
// load: every shop offer's picture ("Image/" + "img") and the store's own
// price and none pictures, every model item's model ("Momat/" + "modelId")
// with the textures that model shows, and every texture a "mat" node puts on
// a model in place of its own. A re-texture must also keep the proportions
// of the texture it replaces, because the model is sized to that one.
// Each problem is one line naming the asset and who names it.
class CatalogueAssets {
public:
    // Reads "items.json" and "shop.json" from the content folder; a missing
    // or unreadable catalogue is itself reported.
    static std::vector<std::string> FindProblems(const std::filesystem::path& contentDir,
                                                 const platform::ResourceLoader& loader);
};
