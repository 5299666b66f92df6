/*
 * Checks the static asset cache and the sprite store of the image manager. The tests rewrite or
 * add files between two loads, so that the content or pointer that comes back tells a cached asset
 * from a fresh read. Cache counts show what was stored, and cleanup must force the next request
 * back to the file.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/resource/TextAsset.h"
#include "tests/platform/headless/EngineFixture.h"
#include "tests/platform/headless/MediaFixtures.h"
#include "ui/resource/ImageManager.h"
#include "ui/resource/TeskResource.h"

using namespace platform;

namespace {

using media_fixtures::WriteFile;

class ResourceTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The cache is reached through static calls and belongs to no fixture, so it is emptied
        // here for the exact counts below.
        TeskResource::Cleanup();
    }
};

TEST_F(ResourceTest, CachedAssetsComeBackUntilCleanup) {
    WriteFile(ResourcePath("Text/DefItem.json"), std::string("[1]"));
    const auto first = TeskResource::GetAsset<TextAsset>("Text/DefItem", true);
    ASSERT_NE(first, nullptr);
    WriteFile(ResourcePath("Text/DefItem.json"), std::string("[2]"));
    // The file now holds "[2]", so getting the first pointer back proves that it was not read
    // again.
    EXPECT_EQ(TeskResource::GetAsset<TextAsset>("Text/DefItem", true), first);
    // Without the cache the file is read again.
    EXPECT_EQ(TeskResource::GetAsset<TextAsset>("Text/DefItem", false)->GetText(), "[2]");
    TeskResource::Cleanup();
    EXPECT_EQ(TeskResource::GetCacheCount(), 0u);
    EXPECT_EQ(TeskResource::GetAsset<TextAsset>("Text/DefItem", true)->GetText(), "[2]");
}

TEST_F(ResourceTest, UncachedLoadsAndFailuresAreNotStored) {
    // A failed load must not be remembered, even with caching asked for; otherwise the file
    // written below would stay hidden.
    EXPECT_EQ(TeskResource::GetAsset<TextAsset>("Text/Late", true), nullptr);
    TeskResource::GetAsset<TextAsset>("Lang/none", false);
    EXPECT_EQ(TeskResource::GetCacheCount(), 0u);
    WriteFile(ResourcePath("Text/Late.txt"), std::string("now here"));
    ASSERT_NE(TeskResource::GetAsset<TextAsset>("Text/Late", true), nullptr);
    EXPECT_EQ(TeskResource::GetCacheCount(), 1u);
}

TEST_F(ResourceTest, AnAssetOfAnotherKindIsNotTakenFromTheCache) {
    WriteFile(ResourcePath("UI/PopupOk.json"), std::string(R"({"name": "PopupOk"})"));
    ASSERT_NE(TeskResource::GetAsset<TextAsset>("UI/PopupOk", true), nullptr);
    // Path and caching flag match the text asset already stored, but the type differs. The
    // template must be loaded on its own and then be cached too, as the repeated request shows.
    const auto tpl = TeskResource::GetAsset<Template>("UI/PopupOk", true);
    ASSERT_NE(tpl, nullptr);
    EXPECT_EQ(TeskResource::GetAsset<Template>("UI/PopupOk", true), tpl);
}

TEST_F(ResourceTest, TheCacheEmptiesWhenTheEngineGoes) {
    WriteFile(ResourcePath("Text/A.json"), std::string("{}"));
    TeskResource::GetAsset<TextAsset>("Text/A", true);
    EXPECT_EQ(TeskResource::GetCacheCount(), 1u);
    // Making a new engine replaces the old one, and the cached assets have to go with it.
    MakeEngine();
    EXPECT_EQ(TeskResource::GetCacheCount(), 0u);
}

TEST_F(ResourceTest, SpritesAreMadeOnceFromTheWholeTexture) {
    ImageManager& images = GetEngine().CreateObject("ImageManager").AddComponent<ImageManager>();
    EXPECT_EQ(images.GetSprite("Piece_01"), nullptr);
    // The failed look-up leaves no entry, which lets the same name succeed once the image exists.
    EXPECT_EQ(images.GetSpriteCount(), 0u);
    WriteFile(ResourcePath("Image/Piece_01.png"), media_fixtures::Png(128, 64));
    const auto sprite = images.GetSprite("Piece_01");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetRect(), Rect(0, 0, 128, 64));
    EXPECT_EQ(sprite->GetPivot(), ImageManager::V2_CENTER);
    EXPECT_EQ(images.GetSprite("Piece_01"), sprite);
    images.Cleanup();
    EXPECT_EQ(images.GetSpriteCount(), 0u);
    // After the cleanup the sprite is made anew instead of being found.
    EXPECT_NE(images.GetSprite("Piece_01"), sprite);
}

}  // namespace
