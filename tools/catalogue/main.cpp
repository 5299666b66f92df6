// Regenerates the packaged client files from the master's content:
//   thaichess-catalogue [--content server/content] [--out resources/Text]
#include <filesystem>
#include <iostream>

#include <CLI/CLI.hpp>

#include "framework/json/TeskJson.h"
#include "server/master/catalogue/MasterCatalogue.h"

// The catalogue is loaded before the output folder is touched, so if loading throws, the existing
// client files stay as they were. Exceptions inside the try block become a message on the error
// stream and exit status 1.
int main(int argc, char** argv) {
    CLI::App app("Writes Text/DefItem, Text/DefMatchConfig and Text/RudeWord from the master's content");
    std::string contentDir = THAICHESS_CONTENT_DIR;
    // Relative to the working directory, unlike the content default, which is fixed at build time.
    std::string outDir = "resources/Text";
    app.add_option("--content", contentDir, "content folder (items.json, shop.json, ...)");
    app.add_option("--out", outDir, "folder the client files are written to");
    // The macro returns from main by itself on a parse error or on --help.
    CLI11_PARSE(app, argc, argv);
    try {
        const auto catalogue = MasterCatalogue::LoadFromDir(contentDir);
        // Creates missing parent folders too, and a folder that already exists is no error.
        std::filesystem::create_directories(outDir);
        const std::filesystem::path out(outDir);
        TeskJson::SaveToFile(out / "DefItem.json", catalogue->DefItemText());
        TeskJson::SaveToFile(out / "DefMatchConfig.json", catalogue->DefMatchConfigText());
        TeskJson::SaveToFile(out / "RudeWord.json", catalogue->RudeWordText());
        std::cout << "wrote " << (out / "DefItem.json").string() << ", DefMatchConfig.json, RudeWord.json\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "thaichess-catalogue: " << e.what() << "\n";
        return 1;
    }
}
