#pragma once

#include <SDL2/SDL_render.h>

#include <cstddef>
#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/sdl/render/MeshLibrary.h"

namespace platform {

class Camera;
class Engine;
class FrameSignature;
class ModelRenderer;
class ViewProjection;

// Draws the models of the engine's scenes as one camera sees them, with
// SDL's textured triangles. There is no depth buffer: models are drawn in
// render queues, each back to front by the depth of their origin. A
// material's shader name picks the queue and the lighting:
//   "Standard"  (default) lit by a fixed light from above, queue 2000
//   "Unlit"     as its colour and texture, queue 2000
//   "Decal"     unlit, for marks lying on a surface, queue 2500
//   "Sprite"    unlit, for pictures standing on a surface, queue 3000
// and a number "_Queue" in the material moves a model to another queue.
// "_MainTex" is the texture, "_Color" the colour it is multiplied with.
// "_Shadow" (a radius) lays a soft round shadow on the ground plane (y = 0)
// below the model's origin, in queue 2400.
// What one camera draws in a frame, ready to be handed to SDL.
struct SceneLayer {
    struct Batch {
        SDL_Texture* texture = nullptr;
        bool blend = true;
        size_t first = 0;
        size_t count = 0;
    };
    SDL_Rect viewport{};
    SDL_Color background{};
    std::vector<SDL_Vertex> vertices;
    std::vector<Batch> batches;
    size_t models = 0;

    size_t GetTriangleCount() const { return vertices.size() / 3; }
    // Adds everything that decides the layer's pixels.
    void Sign(FrameSignature& signature) const;
};

class SceneDrawer {
public:
    explicit SceneDrawer(SDL_Renderer* renderer);
    ~SceneDrawer();
    SceneDrawer(const SceneDrawer&) = delete;
    SceneDrawer& operator=(const SceneDrawer&) = delete;

    // Works out what `camera` sees of the engine's scenes (reusing the
    // layer's storage). False when its viewport is empty.
    bool Prepare(const Engine& engine, const Camera& camera, int screenWidth, int screenHeight,
                 SceneLayer& layer);
    // Fills the layer's viewport with its background colour and draws its
    // models inside it.
    void Submit(const SceneLayer& layer);

    static constexpr int kOpaqueQueue = 2000;
    static constexpr int kShadowQueue = 2400;
    static constexpr int kDecalQueue = 2500;
    static constexpr int kSpriteQueue = 3000;

private:
    struct ClipVertex {
        Vector3 view;
        SDL_FPoint uv;
        SDL_Color color;
    };
    struct Item {
        int queue = 0;
        float depth = 0.0f;
        SDL_Texture* texture = nullptr;
        bool blend = true;
        size_t first = 0;
        size_t count = 0;
    };

    void AddModel(const ModelRenderer& model, const ViewProjection& view);
    void AddMesh(const Mesh& mesh, const ModelRenderer& model, const ViewProjection& view, const Color& color,
                 bool lit);
    void AddBillboard(const ModelRenderer& model, const ViewProjection& view, const Color& color);
    void AddShadow(const Vector3& origin, float radius, const ViewProjection& view);
    // Clips a convex polygon (camera space) at the near plane and appends its
    // projected triangles to the current item.
    void AddPolygon(const ClipVertex* vertices, size_t count, const ViewProjection& view);
    void BeginItem(int queue, float depth, SDL_Texture* texture, bool opaqueTexture = false);
    void EndItem();
    // Puts the sorted items' triangles into the layer, one batch per run of
    // items with the same texture.
    void Batch(SceneLayer& layer);

    SDL_Renderer* _renderer;
    MeshLibrary _meshes;
    SDL_Texture* _shadowTexture = nullptr;
    std::vector<Item> _items;
    std::vector<SDL_Vertex> _vertices;
    std::vector<ClipVertex> _clipped;
    Item _current;
    size_t _models = 0;
};

}  // namespace platform
