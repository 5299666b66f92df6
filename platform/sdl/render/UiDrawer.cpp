/*
 * Paints UI items in list order, so later ones cover earlier ones. Draw stores the screen height
 * that ToSdl needs to flip rectangles, sets the clip for an item, then passes it to DrawImage or
 * DrawText. Text comes as white textures from the line cache and gets its colour at copy time.
 * Sign walks the same items without drawing and feeds their visible properties to a signature.
 */
#include "platform/sdl/render/UiDrawer.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/render/FrameSignature.h"
#include "platform/sdl/render/SdlTextureHandle.h"
#include "platform/sdl/text/SdlText.h"

namespace platform {

namespace {

// Clamping first keeps the cast in range for colours outside 0..1; rounding turns 0.5 (127.5) into
// 128.
Uint8 ToByte(float value) {
    return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// One scale for both axes: Start is left or top, End is right or bottom.
enum class Align { Start, Middle, End };

Align HorizontalOf(TextAnchor anchor) {
    switch (anchor) {
        case TextAnchor::UpperCenter:
        case TextAnchor::MiddleCenter:
        case TextAnchor::LowerCenter:
            return Align::Middle;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight:
            return Align::End;
        default:
            return Align::Start;
    }
}

Align VerticalOf(TextAnchor anchor) {
    switch (anchor) {
        case TextAnchor::MiddleLeft:
        case TextAnchor::MiddleCenter:
        case TextAnchor::MiddleRight:
            return Align::Middle;
        case TextAnchor::LowerLeft:
        case TextAnchor::LowerCenter:
        case TextAnchor::LowerRight:
            return Align::End;
        default:
            return Align::Start;
    }
}

// `room` is the container's size minus the content's. It may be negative: with -20, Middle gives
// -10 and the content spills evenly over both sides, while End spills it all at the start.
float Offset(Align align, float room) {
    switch (align) {
        case Align::Middle:
            return room * 0.5f;
        case Align::End:
            return room;
        default:
            return 0.0f;
    }
}

}  // namespace

// Flips y from bottom-left to top-left origin: on a 600 pixel screen, y 10 with height 20 becomes
// top 570, bottom 590. The size is taken from the rounded edges, not rounded by itself, so an edge
// at 10.8 lands on 11 for the rectangles on both sides of it.
SDL_FRect UiDrawer::ToSdl(const Rect& rect) const {
    // Whole pixels: neighbouring rectangles meet without seams.
    const float left = std::round(rect.x);
    const float right = std::round(rect.x + rect.width);
    const float top = std::round(_screenHeight - (rect.y + rect.height));
    const float bottom = std::round(_screenHeight - rect.y);
    return {left, top, right - left, bottom - top};
}

void UiDrawer::Sign(const std::vector<UiDrawItem>& items, FrameSignature& signature) {
    for (const UiDrawItem& item : items) {
        signature.Add(item.kind);
        signature.Add(item.screenRect);
        signature.Add(item.hasClip);
        // Optional values are added only when their flag is set, so a leftover clip or outline
        // value that isn't drawn can't change the signature.
        if (item.hasClip) signature.Add(item.clipRect);
        signature.Add(item.color);
        if (item.kind == UiDrawItem::Kind::Text) {
            for (const std::string& line : item.lines) signature.Add(line);
            signature.Add(item.font.get());
            signature.Add(item.fontSize);
            signature.Add(item.lineHeight);
            signature.Add(item.fontStyle);
            signature.Add(item.alignment);
        } else if (item.sprite) {
            signature.Add(item.sprite->GetTexture().get());
            signature.Add(item.sprite->GetRect());
            signature.Add(item.preserveAspect);
        }
        signature.Add(item.hasOutline);
        if (item.hasOutline) {
            signature.Add(item.outlineColor);
            signature.Add(item.outlineDistance);
        }
    }
}

void UiDrawer::Draw(const std::vector<UiDrawItem>& items, int screenHeight) {
    _screenHeight = static_cast<float>(screenHeight);
    for (const UiDrawItem& item : items) {
        if (item.color.a <= 0.0f && !item.hasOutline) continue;
        if (item.hasClip) {
            const Rect visible = item.VisibleRect();
            // Nothing of the item is left inside its clip, so it is skipped before any renderer
            // state changes.
            if (visible.width <= 0.0f || visible.height <= 0.0f) continue;
            const SDL_FRect clip = ToSdl(visible);
            const SDL_Rect pixels{static_cast<int>(std::floor(clip.x)), static_cast<int>(std::floor(clip.y)),
                                  static_cast<int>(std::ceil(clip.w)), static_cast<int>(std::ceil(clip.h))};
            SDL_RenderSetClipRect(_renderer, &pixels);
        } else {
            // The clip is renderer state and would otherwise carry over from the previous item.
            SDL_RenderSetClipRect(_renderer, nullptr);
        }
        const SDL_FRect rect = ToSdl(item.screenRect);
        if (item.kind == UiDrawItem::Kind::Text) {
            DrawText(item, rect);
        } else {
            DrawImage(item, rect);
        }
    }
    // Leaves the renderer unclipped for whatever is drawn next.
    SDL_RenderSetClipRect(_renderer, nullptr);
}

void UiDrawer::DrawImage(const UiDrawItem& item, const SDL_FRect& rect) {
    // Without a sprite, or when HandleOf finds no usable handle, the item falls through to a plain
    // rectangle in its colour.
    const SdlTextureHandle* handle =
        item.sprite ? SdlTextureHandle::HandleOf(item.sprite->GetTexture().get()) : nullptr;
    SDL_Texture* texture = handle ? handle->texture : nullptr;
    if (!texture) {
        // Opaque fills need no blending, which costs a lot per pixel when
        // the renderer has no GPU.
        SDL_SetRenderDrawBlendMode(_renderer,
                                   item.color.a >= 1.0f ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(_renderer, ToByte(item.color.r), ToByte(item.color.g), ToByte(item.color.b),
                               ToByte(item.color.a));
        SDL_RenderFillRectF(_renderer, &rect);
        return;
    }
    // Sprite rectangles count from the texture's bottom-left corner.
    const Rect& area = item.sprite->GetRect();
    const float textureHeight = static_cast<float>(item.sprite->GetTexture()->GetHeight());
    // Flips the sprite's area to SDL's top-left origin: in a texture 128 high, an area at y 0 with
    // height 32 starts at source row 96.
    const SDL_Rect source{static_cast<int>(area.x), static_cast<int>(textureHeight - area.y - area.height),
                          static_cast<int>(area.width), static_cast<int>(area.height)};
    SDL_FRect target = rect;
    if (item.preserveAspect && area.width > 0.0f && area.height > 0.0f) {
        // The smaller ratio makes the whole picture fit, and the rest is split to centre it: a
        // 64x64 sprite in a 100x50 rectangle is scaled by 0.78125 to 50x50 and moved 25 to the
        // right.
        const float scale = std::min(rect.w / area.width, rect.h / area.height);
        target.w = area.width * scale;
        target.h = area.height * scale;
        target.x = rect.x + (rect.w - target.w) * 0.5f;
        target.y = rect.y + (rect.h - target.h) * 0.5f;
    }
    // Colour, alpha and blend mode stay on the texture, which other items may share, so they are
    // set before each copy. PrepareBlend gets the same alpha byte as the texture, so blending is
    // turned off only for an opaque picture at full alpha.
    SDL_SetTextureColorMod(texture, ToByte(item.color.r), ToByte(item.color.g), ToByte(item.color.b));
    SDL_SetTextureAlphaMod(texture, ToByte(item.color.a));
    SdlTextureHandle::PrepareBlend(texture, handle->opaque, ToByte(item.color.a));
    SDL_RenderCopyF(_renderer, texture, &source, &target);
}

// The cached texture is white, so multiplying it by `color` yields that colour. This lets one
// texture serve both the outline and the text, whatever their colours.
void UiDrawer::DrawLine(SDL_Texture* texture, const SDL_FRect& target, const Color& color) {
    SDL_SetTextureColorMod(texture, ToByte(color.r), ToByte(color.g), ToByte(color.b));
    SDL_SetTextureAlphaMod(texture, ToByte(color.a));
    SDL_RenderCopyF(_renderer, texture, nullptr, &target);
}

void UiDrawer::DrawText(const UiDrawItem& item, const SDL_FRect& rect) {
    if (item.lines.empty()) return;
    FontFace* face = _text->FaceOf(item.font ? *item.font : Text::DefaultFont());
    if (!face) return;
    // Fonts are opened at whole pixel sizes: 13.6 becomes 14, and anything that rounds below 1
    // becomes 1.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(item.fontSize)));
    // Without a line height of its own, the item gets 1.2 times the font size, such as 24 for size
    // 20.
    const float lineHeight = item.lineHeight > 0.0f ? item.lineHeight : item.fontSize * 1.2f;
    const float total = lineHeight * static_cast<float>(item.lines.size());
    // The lines are aligned vertically as one block: two lines of 24 in a rectangle 100 high start
    // 52 down when anchored at the bottom. Horizontally each line is aligned by its own width.
    float top = rect.y + Offset(VerticalOf(item.alignment), rect.h - total);
    const Align horizontal = HorizontalOf(item.alignment);
    Color outline = item.outlineColor;
    // The outline fades together with the text: 0.5 on an item of alpha 0.5 is drawn at 0.25.
    outline.a *= item.color.a;
    for (const std::string& text : item.lines) {
        const TextTextureCache::Line line = _lines.Get(*face, pixelSize, item.fontStyle, text);
        if (line.texture) {
            const auto width = static_cast<float>(line.width);
            const auto height = static_cast<float>(line.height);
            SDL_FRect target{std::round(rect.x + Offset(horizontal, rect.w - width)),
                             std::round(top + (lineHeight - height) * 0.5f), width, height};
            if (item.hasOutline) {
                const float dx = item.outlineDistance.x;
                const float dy = item.outlineDistance.y;
                // The outline is four copies shifted to the diagonals, drawn before the text so
                // that the text covers their middle.
                for (const auto& [ox, oy] : {std::pair{dx, dy}, {dx, -dy}, {-dx, dy}, {-dx, -dy}}) {
                    SDL_FRect shifted{target.x + ox, target.y - oy, width, height};
                    DrawLine(line.texture, shifted, outline);
                }
            }
            DrawLine(line.texture, target, item.color);
        }
        // Also runs for lines without a texture, so an empty line keeps its height.
        top += lineHeight;
    }
}

}  // namespace platform
