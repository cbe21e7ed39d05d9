/*
 * Hands a sprite component's settings to a visitor under fixed names; the image region is not
 * among them.
 */
#include "engine/render/Sprite.h"

namespace engine {

void SpriteRenderer::Fields(FieldVisitor& v) {
    v.Field("sprite", sprite.image);
    v.Field("size", sprite.size);
    v.Field("pivot", sprite.pivot);
    v.Field("color", color);
    v.Field("sortingOrder", sortingOrder);
    v.Field("flipX", flipX);
    v.Field("flipY", flipY);
    v.Field("tiledSize", tiledSize);
    v.Field("scrollLag", scrollLag);
}

}  // namespace engine
