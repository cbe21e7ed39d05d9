// The render module's public header, the one file of it that other modules and the game include.
// Drawing: the renderer, cameras, sprites and their animations, textures, text and tilemaps.
#pragma once

#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/FollowCamera.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenGeometry.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Sprite.h"
#include "engine/render/Text.h"
#include "engine/render/TextureCache.h"
#include "engine/render/Tilemap.h"
