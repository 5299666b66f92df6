/*
 * Checks loading by resource path and building object trees from JSON templates. The tests write
 * small files into the fixture's resources folder, load them through the ResourceLoader or hand
 * parsed nodes to Instantiate, then inspect what came out. Failed loads give null and bad template
 * parts are left out, so _errors is compared as well to see what was reported. Files and component
 * types must be in place before the call that refers to them by name.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/json/TeskJson.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/render/ModelRenderer.h"
#include "platform/engine/resource/ResourceLoader.h"
#include "platform/engine/resource/Template.h"
#include "platform/engine/resource/TemplateProps.h"
#include "platform/engine/scene/ComponentRegistry.h"
#include "tests/platform/headless/EngineFixture.h"
#include "tests/platform/headless/MediaFixtures.h"

using namespace platform;

namespace {

using media_fixtures::WriteFile;

class ResourcesTest : public EngineFixture {
protected:
    const ResourceLoader& Loader() { return GetEngine().GetResources(); }
};

TEST_F(ResourcesTest, EachKindIsFoundByPathWithoutItsExtension) {
    WriteFile(ResourcePath("Text/RudeWord.json"), std::string(R"(["x"])"));
    WriteFile(ResourcePath("Image/board.png"), media_fixtures::Png(64, 32));
    WriteFile(ResourcePath("Audio/SFX_Button_Click.wav"), media_fixtures::Wav(0.5f));
    WriteFile(ResourcePath("UI/PopupOk.json"), std::string(R"({"name": "PopupOk"})"));

    // An ASSERT, because the next line dereferences the result of the same load.
    ASSERT_NE(Loader().LoadText("Text/RudeWord"), nullptr);
    EXPECT_EQ(Loader().LoadText("Text/RudeWord")->GetText(), R"(["x"])");
    const auto texture = Loader().LoadTexture("Image/board");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 64);
    EXPECT_EQ(texture->GetHeight(), 32);
    const auto clip = Loader().LoadAudioClip("Audio/SFX_Button_Click");
    ASSERT_NE(clip, nullptr);
    // The file holds 8000 bytes of samples at 16000 bytes a second, which makes half a second.
    EXPECT_NEAR(clip->GetLength(), 0.5f, 1e-3);
    ASSERT_NE(Loader().LoadTemplate("UI/PopupOk"), nullptr);
    EXPECT_TRUE(_errors.empty());
}

TEST_F(ResourcesTest, MissingUndecodableAndOutsidePathsGiveNothing) {
    WriteFile(ResourcePath("Image/fake.png"), std::string("not an image"));
    // Valid up to the point where the text breaks off, so it is the parsing that fails and not the
    // file access.
    WriteFile(ResourcePath("UI/Broken.json"), std::string("{\"name\": "));
    WriteFile(_resources.Path() / "secret.json", std::string("{}"));
    EXPECT_EQ(Loader().LoadText("Text/Missing"), nullptr);
    EXPECT_EQ(Loader().LoadTexture("Image/fake"), nullptr);
    EXPECT_EQ(Loader().LoadTemplate("UI/Broken"), nullptr);
    // Three loads failed but two errors are expected: a null result does not by itself mean that
    // something was reported.
    EXPECT_EQ(_errors.size(), 2u);
    // Different ways for a path to be refused: a leading parent step, an absolute path, a parent
    // step further in, an empty segment, a backslash, a drive letter and an empty path.
    for (const char* path : {"../secret", "/etc/passwd", "Text/../secret", "Text//x", "Text\\x", "C:x", ""}) {
        EXPECT_FALSE(ResourceLoader::IsSafePath(path)) << path;
        EXPECT_EQ(Loader().LoadText(path), nullptr) << path;
    }
    EXPECT_TRUE(ResourceLoader::IsSafePath("Momat/Pawn_01"));
}

TEST_F(ResourcesTest, TemplatesBuildTreesWithComponentsAndProperties) {
    WriteFile(ResourcePath("Image/wood.png"), media_fixtures::Png(4, 4));
    WriteFile(ResourcePath("Audio/tick.wav"), media_fixtures::Wav(0.25f));
    // Included by path from the tree below. Its _MainTex is itself a resource path, so building
    // the tree also loads the texture.
    WriteFile(ResourcePath("Momat/Pawn.json"), std::string(R"({"name": "PawnModel",
        "components": [{"type": "ModelRenderer", "mesh": "Pawn",
                        "material": {"_MainTex": "Image/wood", "_Glossiness": 0.4, "_Color": [1, 0, 0, 1]}}]})"));
    // Good parts mixed with two bad ones: a component type that is not registered and a child that
    // is a string instead of an object.
    const JsonNode node = TeskJson::Parse(R"({
        "name": "Chess", "position": [1, 2, 3], "rotation": [0, 180, 0], "scale": [2, 2, 2],
        "components": [
            {"type": "BoxCollider", "center": [0, 0.5, 0], "size": [1, 1, 1]},
            {"type": "AudioSource", "clip": "Audio/tick", "loop": true, "volume": 0.5, "enabled": false},
            {"type": "NoSuchType"}
        ],
        "children": [
            {"template": "Momat/Pawn", "position": [0, 1, 0]},
            {"name": "Hidden", "active": false},
            "not a node"
        ]})");
    GameObject* chess = GetEngine().Instantiate(node);
    ASSERT_NE(chess, nullptr);
    EXPECT_EQ(chess->GetName(), "Chess");
    EXPECT_EQ(chess->GetTransform().GetLocalPosition(), Vector3(1, 2, 3));
    // The rotation is given in Euler degrees; the comparison allows for rounding.
    EXPECT_NEAR(chess->GetTransform().GetLocalEulerAngles().y, 180.0f, 1e-3);
    ASSERT_NE(chess->GetComponent<BoxCollider>(), nullptr);
    EXPECT_EQ(chess->GetComponent<BoxCollider>()->GetCenter(), Vector3(0, 0.5f, 0));
    AudioSource* source = chess->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->IsEnabled());
    EXPECT_TRUE(source->GetLoop());
    ASSERT_NE(source->GetClip(), nullptr);

    // The including node gives no name, so the template's own name is kept, while the node's
    // position is applied to the included object.
    GameObject* model = chess->Find("PawnModel");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetTransform().GetLocalPosition(), Vector3(0, 1, 0));
    const Material& material = model->GetComponent<ModelRenderer>()->GetMaterial();
    ASSERT_NE(material.GetTexture("_MainTex"), nullptr);
    EXPECT_EQ(material.GetTexture("_MainTex")->GetWidth(), 4);
    EXPECT_FLOAT_EQ(material.GetFloat("_Glossiness"), 0.4f);
    EXPECT_EQ(material.GetColor(), Color(1, 0, 0, 1));
    // Find also reaches inactive children, so the flag can be read here.
    EXPECT_FALSE(chess->Find("Hidden")->IsActiveSelf());
    // One error for the unknown component type and one for the string child; the rest of the tree
    // was built regardless.
    EXPECT_EQ(_errors.size(), 2u);
}

// Looks for its sibling in Awake: templates wake up only once whole.
class SiblingSeeker : public Component {
public:
    bool foundSibling = false;
    // Must run before Awake, which looks for the name stored here.
    void ApplyProperties(const JsonNode& properties) override {
        _sibling = TemplateProps::GetString(properties, "sibling");
    }

protected:
    // Searches through the parent, so the component has to sit on a child object; on a root there
    // would be no parent to ask.
    void Awake() override { foundSibling = GetGameObject().GetParent()->Find(_sibling) != nullptr; }

private:
    std::string _sibling;
};

TEST_F(ResourcesTest, ATemplateWakesUpOnlyOnceItIsWhole) {
    // Templates name component types by string, so the type has to be registered before
    // Instantiate meets it.
    GetEngine().GetComponentRegistry().Register<SiblingSeeker>("SiblingSeeker");
    GameObject* root = GetEngine().Instantiate(TeskJson::Parse(R"({"name": "Root", "children": [
        {"name": "First", "components": [{"type": "SiblingSeeker", "sibling": "Second"}]},
        {"name": "Second"}]})"));
    ASSERT_NE(root, nullptr);
    // First is listed before Second. If it woke up as soon as it was built, its sibling would not
    // exist yet and the flag would stay false.
    EXPECT_TRUE(root->Find("First")->GetComponent<SiblingSeeker>()->foundSibling);
}

TEST_F(ResourcesTest, ATemplateIncludingItselfIsCutOff) {
    WriteFile(ResourcePath("UI/Loop.json"), std::string(R"({"name": "Loop", "template": "UI/Loop"})"));
    // Loading succeeds because it does not follow the reference to itself; the repetition begins
    // with Instantiate.
    const auto loop = Loader().LoadTemplate("UI/Loop");
    ASSERT_NE(loop, nullptr);
    // The nesting is cut off with an error, and the caller still gets an object instead of null.
    EXPECT_NE(GetEngine().Instantiate(*loop), nullptr);
    ASSERT_FALSE(_errors.empty());
    EXPECT_NE(_errors.front().find("nest"), std::string::npos);
}

}  // namespace
