/*
 * Loads the assets named by the item and shop catalogues through the resource loader and gathers
 * one line of text for each failure. FindProblems reads a catalogue and hands its array to
 * CheckItems or CheckShop, which build the paths and have Checker load the textures. Checker
 * writes into the list that FindProblems returns, so a failure is recorded where it is met and
 * checking goes on. The lines come out in catalogue order, items before shop, and the tests
 * compare them in that order.
 */
#include "CatalogueAssets.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "framework/json/TeskJson.h"
#include "platform/engine/resource/ResourceLoader.h"

using platform::ResourceLoader;
using platform::Texture;

namespace {

// The pictures the store shows besides those of its offers.
constexpr std::string_view kStorePictures[] = {"sh_coin", "sh_gem", "sh_forbiden"};
// Material properties that hold a texture path.
constexpr std::string_view kTextureProperties[] = {"_MainTex", "_DetailTex"};

// Keeps references only, so the loader and the list must outlive it.
class Checker {
public:
    Checker(const ResourceLoader& loader, std::vector<std::string>& problems)
        : _loader(loader), _problems(problems) {}

    // A null result has already been reported; the caller only has to skip what depends on the
    // texture.
    std::shared_ptr<Texture> LoadTexture(const std::string& path, const std::string& namedBy) {
        auto texture = _loader.LoadTexture(path);
        if (!texture) Report(path + " (" + namedBy + "): missing or not an image");
        return texture;
    }

    // The textures a model's template shows, in the order they appear; the
    // first is taken as the model's main texture.
    std::vector<std::string> ModelTextures(const JsonNode& node) {
        std::vector<std::string> found;
        Collect(node, found);
        return found;
    }

    void Report(std::string problem) { _problems.push_back(std::move(problem)); }

private:
    // Walks the tree depth first. A texture property with a string value adds that string; one
    // with any other value is searched like an ordinary node. Other scalars end the walk, and a
    // path that occurs twice is kept twice.
    void Collect(const JsonNode& node, std::vector<std::string>& found) {
        if (node.is_object()) {
            for (auto it = node.begin(); it != node.end(); ++it) {
                const bool isTexture = std::find(std::begin(kTextureProperties), std::end(kTextureProperties),
                                                 it.key()) != std::end(kTextureProperties);
                if (isTexture && it.value().is_string()) {
                    found.push_back(it.value().get<std::string>());
                } else {
                    Collect(it.value(), found);
                }
            }
        } else if (node.is_array()) {
            for (const auto& element : node) Collect(element, found);
        }
    }

    const ResourceLoader& _loader;
    std::vector<std::string>& _problems;
};

// An empty result means the problem is already reported and the caller skips this catalogue. A
// file holding {} parses but is refused too, because the checks walk an array of entries.
std::optional<JsonNode> ReadCatalogue(const std::filesystem::path& file, Checker& checker) {
    auto node = TeskJson::ParseFromFile(file);
    if (!node || !node->is_array()) {
        checker.Report(file.string() + ": missing or not a JSON array");
        return std::nullopt;
    }
    return node;
}

void CheckShop(const JsonNode& shop, Checker& checker) {
    for (const auto& offer : shop) {
        const std::string namedBy = "shop offer " + std::to_string(TeskJson::GetUInt(offer, "id"));
        const std::string img = TeskJson::GetString(offer, "img");
        // Without this stop the path would be just "Image/", and the report would not say that the
        // name is absent.
        if (img.empty()) {
            checker.Report(namedBy + ": no picture named");
            continue;
        }
        checker.LoadTexture("Image/" + img, namedBy);
    }
    // These do not depend on the offers, so they are checked even when the shop array is empty.
    for (std::string_view name : kStorePictures) checker.LoadTexture("Image/" + std::string(name), "store");
}

void CheckItems(const JsonNode& items, const ResourceLoader& loader, Checker& checker) {
    constexpr int kModelItem = 2;
    for (const auto& item : items) {
        if (TeskJson::GetInt(item, "type") != kModelItem) continue;
        const std::string namedBy = "item " + std::to_string(TeskJson::GetUInt(item, "id"));
        const std::string model = "Momat/" + TeskJson::GetString(item, "modelId");
        const auto tmpl = loader.LoadTemplate(model);
        // With no template there is no main texture to compare with, so the item's "mat" is left
        // unchecked as well.
        if (!tmpl) {
            checker.Report(model + " (" + namedBy + "): missing or not a template");
            continue;
        }
        // Stays null when the model names no texture or its first one does not load; the
        // proportions are then not compared.
        std::shared_ptr<Texture> ownMain;
        const auto textures = checker.ModelTextures(tmpl->GetRoot());
        for (size_t i = 0; i < textures.size(); ++i) {
            // Reported under the model's name, not the item's, so two items sharing a model with a
            // missing texture give the same line twice.
            auto texture = checker.LoadTexture(textures[i], model);
            if (i == 0) ownMain = texture;
        }

        const JsonNode* mat = TeskJson::Find(item, "mat");
        if (!mat) continue;
        const int matId = TeskJson::GetInt(*mat, "id");
        if (matId != 1 && matId != 2) continue;  // other ids leave the model as it is
        const std::string main = TeskJson::GetString(*mat, "v1");
        auto replacement = checker.LoadTexture("Image/" + main, namedBy + " mat");
        // Only id 2 uses a second texture. It has to load, but its proportions are not compared.
        if (matId == 2) checker.LoadTexture("Image/" + TeskJson::GetString(*mat, "v2"), namedBy + " mat");
        if (!replacement || !ownMain) continue;
        // Cross-multiplying compares the two ratios exactly, where a division would round, and
        // long long keeps the products of large sides from overflowing int. For a 256x248
        // original, a 512x496 picture gives 512 * 248 = 126976 and 256 * 496 = 126976 and passes;
        // a 256x256 one gives 63488 against 65536 and is reported.
        const long long lhs = static_cast<long long>(replacement->GetWidth()) * ownMain->GetHeight();
        const long long rhs = static_cast<long long>(ownMain->GetWidth()) * replacement->GetHeight();
        if (lhs != rhs) {
            checker.Report("Image/" + main + " (" + namedBy +
                           " mat): " + std::to_string(replacement->GetWidth()) + "x" +
                           std::to_string(replacement->GetHeight()) + " does not keep the proportions of " +
                           ownMain->GetName() + " (" + std::to_string(ownMain->GetWidth()) + "x" +
                           std::to_string(ownMain->GetHeight()) + ")");
        }
    }
}

}  // namespace

std::vector<std::string> CatalogueAssets::FindProblems(const std::filesystem::path& contentDir,
                                                       const ResourceLoader& loader) {
    std::vector<std::string> problems;
    Checker checker(loader, problems);
    // A catalogue that cannot be read does not keep the other one from being checked.
    if (auto items = ReadCatalogue(contentDir / "items.json", checker)) CheckItems(*items, loader, checker);
    if (auto shop = ReadCatalogue(contentDir / "shop.json", checker)) CheckShop(*shop, checker);
    return problems;
}
