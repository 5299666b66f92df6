/*
 * Turns the models a camera sees into screen triangles and draws them through SDL's 2D renderer.
 * Prepare walks the active and persistent scenes; each visible model, and each shadow, becomes an
 * item: a range of the shared vertex list with a queue, a depth, a texture and a blend flag. The
 * items are then sorted and copied in drawing order into a SceneLayer, merged into batches. Submit
 * draws such a layer, and Sign digests it so that equal frames can be recognised. There is no
 * depth buffer, so what covers what rests on the sort alone.
 */
#include "platform/sdl/render/SceneDrawer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/ModelRenderer.h"
#include "platform/engine/scene/Scene.h"
#include "platform/sdl/render/FrameSignature.h"
#include "platform/sdl/render/SdlTextureHandle.h"
#include "platform/sdl/render/ViewProjection.h"

namespace platform {

namespace {

// Towards the light: from above, a little to the left and towards Player1.
const Vector3 kToLight = Vector3(-0.35f, 1.0f, -0.45f).Normalized();
// Ambient and diffuse add up to 1: a face turned straight to the light keeps its full colour, one
// turned away keeps 62 percent.
constexpr float kAmbient = 0.62f;
constexpr float kDiffuse = 0.38f;
// Shadows lie in this horizontal plane, and a model whose origin is below it gets none.
constexpr float kShadowPlaneY = 0.004f;
constexpr int kShadowTextureSize = 64;

// Values outside 0 to 1 are clamped before rounding, so 0.5 gives 128 and 1.7 gives 255 instead of
// wrapping around.
Uint8 ToByte(float value) {
    return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// Light scales the colour but not the alpha, so shading never makes a surface more transparent.
SDL_Color ToSdl(const Color& color, float light = 1.0f) {
    return {ToByte(color.r * light), ToByte(color.g * light), ToByte(color.b * light), ToByte(color.a)};
}

// A "_Queue" value on the material wins over the queue implied by its shader name. Lower queues
// are drawn first.
int QueueOf(const Material& material) {
    static const int queueId = Material::PropertyToID("_Queue");
    if (material.HasFloat(queueId)) return static_cast<int>(material.GetFloat(queueId));
    const std::string& shader = material.GetShaderName();
    if (shader == "Decal") return SceneDrawer::kDecalQueue;
    if (shader == "Sprite") return SceneDrawer::kSpriteQueue;
    return SceneDrawer::kOpaqueQueue;
}

// A shader name not listed here counts as lit.
bool IsLit(const Material& material) {
    const std::string& shader = material.GetShaderName();
    return shader != "Unlit" && shader != "Decal" && shader != "Sprite";
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * t;
}

}  // namespace

SceneDrawer::SceneDrawer(SDL_Renderer* renderer) : _renderer(renderer) {
    _shadowTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                       kShadowTextureSize, kShadowTextureSize);
    if (_shadowTexture) {
        // The shadow blob is black, with its strength in the top byte as ARGB8888 wants. Strength
        // is (1 - d * d) squared, with d the distance from the centre: full in the middle, about
        // 143 of 255 at half way, and 0 from the edge of the inscribed circle outwards, so the
        // quad's corners never show.
        std::vector<Uint32> pixels(kShadowTextureSize * kShadowTextureSize);
        for (int y = 0; y < kShadowTextureSize; ++y) {
            for (int x = 0; x < kShadowTextureSize; ++x) {
                const float dx = (static_cast<float>(x) + 0.5f) / kShadowTextureSize * 2.0f - 1.0f;
                const float dy = (static_cast<float>(y) + 0.5f) / kShadowTextureSize * 2.0f - 1.0f;
                const float falloff = std::max(0.0f, 1.0f - (dx * dx + dy * dy));
                pixels[y * kShadowTextureSize + x] = static_cast<Uint32>(ToByte(falloff * falloff)) << 24;
            }
        }
        // The last argument is the length of a row in bytes, at 4 bytes a pixel.
        SDL_UpdateTexture(_shadowTexture, nullptr, pixels.data(), kShadowTextureSize * 4);
        SDL_SetTextureBlendMode(_shadowTexture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(_shadowTexture, SDL_ScaleModeLinear);
    }
}

SceneDrawer::~SceneDrawer() {
    if (_shadowTexture) SDL_DestroyTexture(_shadowTexture);
}

// Refills the layer from scratch and issues no drawing itself; the result goes to Submit. With an
// empty viewport it returns false and leaves a layer without batches.
bool SceneDrawer::Prepare(const Engine& engine, const Camera& camera, int screenWidth, int screenHeight,
                          SceneLayer& layer) {
    const ViewProjection view(camera, screenWidth, screenHeight);
    layer.viewport = view.GetSdlViewport();
    layer.background = ToSdl(camera.GetBackgroundColor());
    layer.background.a = 255;
    layer.vertices.clear();
    layer.batches.clear();
    layer.models = 0;
    if (layer.viewport.w <= 0 || layer.viewport.h <= 0) return false;

    _items.clear();
    _vertices.clear();
    _models = 0;
    for (const Scene* scene : {&engine.GetActiveScene(), &engine.GetPersistentScene()}) {
        for (size_t i = 0; i < scene->GetRootCount(); ++i) {
            for (const ModelRenderer* model : scene->GetRoot(i).GetComponentsInChildren<ModelRenderer>()) {
                if (model->IsActiveAndEnabled()) AddModel(*model, view);
            }
        }
    }
    // Within a queue the farthest item comes first, so nearer ones paint over it. Depth is that of
    // the model's origin, one value for the whole item, so large models that overlap are ordered
    // by their origins. The stable sort keeps equal depths in scene order; otherwise they could
    // swap places between frames and flicker.
    std::stable_sort(_items.begin(), _items.end(), [](const Item& a, const Item& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.depth > b.depth;
    });
    Batch(layer);
    layer.models = _models;
    return true;
}

void SceneDrawer::Submit(const SceneLayer& layer) {
    // The clip rectangle cuts off triangles that reach beyond the camera's viewport. It is lifted
    // at the end so that later drawing is not confined to it.
    SDL_RenderSetClipRect(_renderer, &layer.viewport);
    SDL_SetRenderDrawColor(_renderer, layer.background.r, layer.background.g, layer.background.b, 255);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(_renderer, &layer.viewport);
    for (const SceneLayer::Batch& batch : layer.batches) {
        const SDL_BlendMode mode = batch.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
        // SDL takes the blend mode from the texture when there is one and from the renderer
        // otherwise. It is set for each batch because one texture may be used both with and
        // without blending.
        if (batch.texture) {
            SDL_SetTextureBlendMode(batch.texture, mode);
        } else {
            SDL_SetRenderDrawBlendMode(_renderer, mode);
        }
        // Without an index list, every three vertices form one triangle.
        SDL_RenderGeometry(_renderer, batch.texture, layer.vertices.data() + batch.first,
                           static_cast<int>(batch.count), nullptr, 0);
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
}

void SceneLayer::Sign(FrameSignature& signature) const {
    signature.Add(viewport);
    signature.Add(background);
    // Batches are added field by field so that padding bytes stay out of the digest. The first
    // index is left out because batches follow each other without gaps, so the counts determine
    // it. A texture counts by its handle, not by its pixels.
    for (const Batch& batch : batches) {
        signature.Add(batch.texture);
        signature.Add(batch.blend);
        signature.Add(batch.count);
    }
    signature.AddBytes(vertices.data(), vertices.size() * sizeof(SDL_Vertex));
}

void SceneDrawer::AddModel(const ModelRenderer& model, const ViewProjection& view) {
    const Mesh* mesh = _meshes.Find(model.GetMesh());
    if (!mesh) return;
    ++_models;
    const Material& material = model.GetMaterial();
    const Color color = material.GetColor();
    static const int shadowId = Material::PropertyToID("_Shadow");
    // The shadow is handled before the alpha test, so a fully transparent model can still cast
    // one. The property's value is the shadow's radius.
    if (material.HasFloat(shadowId) && material.GetFloat(shadowId) > 0.0f) {
        AddShadow(model.GetTransform().GetPosition(), material.GetFloat(shadowId), view);
    }
    if (color.a <= 0.0f) return;
    if (mesh->billboard) {
        AddBillboard(model, view, color);
    } else {
        AddMesh(*mesh, model, view, color, IsLit(material));
    }
}

// Opens the one current item at the end of the vertex list. Vertices added until EndItem belong to
// it, so items cannot be nested.
void SceneDrawer::BeginItem(int queue, float depth, SDL_Texture* texture, bool opaqueTexture) {
    _current = Item{queue, depth, texture, !opaqueTexture, _vertices.size(), 0};
}

// Closes the current item, dropping it if culling or clipping left no vertices. A texture that is
// not opaque always blends; otherwise a single vertex with alpha below 255 is enough, such as an
// opaque texture tinted to half strength.
void SceneDrawer::EndItem() {
    _current.count = _vertices.size() - _current.first;
    if (_current.count == 0) return;
    // Untextured triangles blend only when they are translucent.
    if (!_current.texture) _current.blend = false;
    for (size_t i = _current.first; i < _vertices.size() && !_current.blend; ++i) {
        if (_vertices[i].color.a != 255) _current.blend = true;
    }
    _items.push_back(_current);
}

void SceneDrawer::AddMesh(const Mesh& mesh, const ModelRenderer& model, const ViewProjection& view,
                          const Color& color, bool lit) {
    const Transform& tf = model.GetTransform();
    const Vector3 position = tf.GetPosition();
    const Quaternion rotation = tf.GetRotation();
    const Vector3 scale = tf.GetLossyScale();
    // A mirroring scale turns the winding of every triangle around.
    const bool mirrored = scale.x * scale.y * scale.z < 0.0f;
    const Material& material = model.GetMaterial();
    const SdlTextureHandle* handle = SdlTextureHandle::HandleOf(material.GetTexture("_MainTex").get());
    BeginItem(QueueOf(material), view.ToView(position).z, handle ? handle->texture : nullptr,
              handle && handle->opaque);
    ClipVertex corners[3];
    for (const MeshTriangle& triangle : mesh.triangles) {
        for (int k = 0; k < 3; ++k) {
            const Vector3 world = position + rotation * Vector3::Scale(triangle.position[k], scale);
            corners[k].view = view.ToView(world);
            // The mesh counts v from the bottom of the picture and SDL from the top, so 0.25
            // becomes 0.75.
            corners[k].uv = {triangle.uv[k].x, 1.0f - triangle.uv[k].y};
        }
        // The camera sits at the origin of view space, so corners[0].view is also the line of
        // sight to the triangle. For a front face 5 units ahead with corners (-0.5, -0.5), (-0.5,
        // 0.5), (0.5, 0.5), the normal is (0, 0, -1) and facing is -5, so it is kept. Edge-on
        // triangles give 0 and are dropped whether mirrored or not.
        const Vector3 faceNormal =
            Vector3::Cross(corners[1].view - corners[0].view, corners[2].view - corners[0].view);
        const float facing = Vector3::Dot(faceNormal, corners[0].view);
        if (mirrored ? facing <= 0.0f : facing >= 0.0f) continue;  // seen from behind
        float light = 1.0f;
        if (lit) {
            // Dividing the normal by the scale keeps it at right angles to the face when the axes
            // are scaled unevenly.
            const Vector3 inverseScale(1.0f / scale.x, 1.0f / scale.y, 1.0f / scale.z);
            const Vector3 normal = (rotation * Vector3::Scale(triangle.normal, inverseScale)).Normalized();
            light = kAmbient + kDiffuse * std::max(0.0f, Vector3::Dot(normal, kToLight));
        }
        const SDL_Color shade = ToSdl(color, light);
        for (ClipVertex& corner : corners) corner.color = shade;
        AddPolygon(corners, 3, view);
    }
    EndItem();
}

// Builds a quad in the camera's own plane, so only the object's roll on the screen, its size and
// its side matter. It is never culled: from behind, the picture is flipped instead.
void SceneDrawer::AddBillboard(const ModelRenderer& model, const ViewProjection& view, const Color& color) {
    const Transform& tf = model.GetTransform();
    const Vector3 center = tf.GetPosition();
    const Vector3 scale = tf.GetLossyScale();
    // The object's up and right axes as they appear on the screen.
    const Vector3 objectUp = tf.GetUp();
    const Vector3 objectRight = tf.GetRight();
    float upX = Vector3::Dot(objectUp, view.GetRight());
    float upY = Vector3::Dot(objectUp, view.GetUp());
    const float upLength = std::sqrt(upX * upX + upY * upY);
    // An up axis pointing almost straight at or away from the camera has no direction on the
    // screen, and normalising it would divide by nearly zero. The picture then stands upright.
    if (upLength < 1e-4f) {
        upX = 0.0f;
        upY = 1.0f;
    } else {
        upX /= upLength;
        upY /= upLength;
    }
    // Right is up turned a quarter clockwise on the screen: up (0, 1) gives right (1, 0).
    const float rightX = upY;
    const float rightY = -upX;
    // When the object's own right axis points against that direction, it is seen from behind, and
    // u runs from 1 to 0.
    const bool mirrored = Vector3::Dot(objectRight, view.GetRight()) * rightX +
                              Vector3::Dot(objectRight, view.GetUp()) * rightY <
                          0.0f;
    // These are half extents from the centre, so a scale of 2 reaches 1 unit each way. The sign of
    // the scale is ignored.
    const Vector3 up = (view.GetRight() * upX + view.GetUp() * upY) * (std::fabs(scale.y) * 0.5f);
    const Vector3 right = (view.GetRight() * rightX + view.GetUp() * rightY) * (std::fabs(scale.x) * 0.5f);

    const Material& material = model.GetMaterial();
    const SdlTextureHandle* handle = SdlTextureHandle::HandleOf(material.GetTexture("_MainTex").get());
    BeginItem(QueueOf(material), view.ToView(center).z, handle ? handle->texture : nullptr,
              handle && handle->opaque);
    const float u0 = mirrored ? 1.0f : 0.0f;
    const float u1 = 1.0f - u0;
    const SDL_Color shade = ToSdl(color);
    const ClipVertex quad[4] = {
        {view.ToView(center - right - up), {u0, 1.0f}, shade},
        {view.ToView(center - right + up), {u0, 0.0f}, shade},
        {view.ToView(center + right + up), {u1, 0.0f}, shade},
        {view.ToView(center + right - up), {u1, 1.0f}, shade},
    };
    AddPolygon(quad, 4, view);
    EndItem();
}

void SceneDrawer::AddShadow(const Vector3& origin, float radius, const ViewProjection& view) {
    if (!_shadowTexture || origin.y < kShadowPlaneY) return;
    // Lifted models cast a lighter, wider shadow.
    const float height = origin.y;
    // Up to height 0.4 the strength stays at 0.5. At height 1 it is 0.35 with the radius 1.15
    // times as large; from 1.8 upwards it stays at 0.15 while the radius keeps growing.
    const float alpha = 0.5f * std::clamp(1.2f - 0.5f * height, 0.3f, 1.0f);
    const float r = radius * (1.0f + 0.15f * height);
    const Vector3 c(origin.x, kShadowPlaneY, origin.z);
    // White leaves the texture's black as it is; only the alpha weakens it.
    const SDL_Color shade{255, 255, 255, ToByte(alpha)};
    BeginItem(kShadowQueue, view.ToView(c).z, _shadowTexture);
    const ClipVertex quad[4] = {
        {view.ToView(c + Vector3(-r, 0, -r)), {0, 1}, shade},
        {view.ToView(c + Vector3(-r, 0, r)), {0, 0}, shade},
        {view.ToView(c + Vector3(r, 0, r)), {1, 0}, shade},
        {view.ToView(c + Vector3(r, 0, -r)), {1, 1}, shade},
    };
    AddPolygon(quad, 4, view);
    EndItem();
}

// Clips a convex polygon at the near plane, projects it and appends it as triangles to the current
// item. Call it between BeginItem and EndItem. The far plane only rejects polygons that lie wholly
// beyond it, and nothing is cut at the sides.
void SceneDrawer::AddPolygon(const ClipVertex* vertices, size_t count, const ViewProjection& view) {
    const float near = view.GetNear();
    bool allInside = true;
    bool anyInside = false;
    bool allFar = true;
    for (size_t i = 0; i < count; ++i) {
        const bool inside = vertices[i].view.z >= near;
        allInside = allInside && inside;
        anyInside = anyInside || inside;
        allFar = allFar && vertices[i].view.z > view.GetFar();
    }
    if (!anyInside || allFar) return;
    const ClipVertex* polygon = vertices;
    size_t polygonSize = count;
    if (!allInside) {
        // Keep the part in front of the near plane (Sutherland-Hodgman).
        _clipped.clear();
        for (size_t i = 0; i < count; ++i) {
            const ClipVertex& a = vertices[i];
            const ClipVertex& b = vertices[(i + 1) % count];
            const bool aIn = a.view.z >= near;
            const bool bIn = b.view.z >= near;
            if (aIn) _clipped.push_back(a);
            if (aIn != bIn) {
                // Only edges with ends on different sides get here, so the divisor is not zero.
                // With near 0.3 and depths 0.1 and 0.5, t is 0.5.
                const float t = (near - a.view.z) / (b.view.z - a.view.z);
                ClipVertex cut;
                cut.view = Lerp(a.view, b.view, t);
                cut.uv = {a.uv.x + (b.uv.x - a.uv.x) * t, a.uv.y + (b.uv.y - a.uv.y) * t};
                // Callers give all corners of a polygon the same colour, so it needs no
                // interpolation.
                cut.color = a.color;
                _clipped.push_back(cut);
            }
        }
        // A triangle that loses one corner has four vertices here. The pointer holds only until
        // the next call refills _clipped.
        polygon = _clipped.data();
        polygonSize = _clipped.size();
    }
    if (polygonSize < 3) return;
    auto toVertex = [&](const ClipVertex& v) { return SDL_Vertex{view.ViewToSdl(v.view), v.color, v.uv}; };
    const SDL_Vertex first = toVertex(polygon[0]);
    // A fan around the first vertex: four corners give triangles 0, 1, 2 and 0, 2, 3. This is
    // right only for convex polygons.
    for (size_t i = 1; i + 1 < polygonSize; ++i) {
        _vertices.push_back(first);
        _vertices.push_back(toVertex(polygon[i]));
        _vertices.push_back(toVertex(polygon[i + 1]));
    }
}

// Copies the sorted items' vertices into the layer in drawing order, so each batch is one unbroken
// range. Only neighbours with equal texture and blending are merged: textures A, A, B, A give
// three batches, since joining the last A to the first would draw it beneath B. The layer must
// have been cleared before.
void SceneDrawer::Batch(SceneLayer& layer) {
    for (const Item& item : _items) {
        if (layer.batches.empty() || layer.batches.back().texture != item.texture ||
            layer.batches.back().blend != item.blend) {
            layer.batches.push_back({item.texture, item.blend, layer.vertices.size(), 0});
        }
        layer.vertices.insert(layer.vertices.end(),
                              _vertices.begin() + static_cast<std::ptrdiff_t>(item.first),
                              _vertices.begin() + static_cast<std::ptrdiff_t>(item.first + item.count));
        layer.batches.back().count += item.count;
    }
}

}  // namespace platform
