#pragma once

#include "engine/Menu.h"

#include <string>

/// Menu items of the overlays whose pictures sit centred in a touch area of their own: the close buttons
/// (70 x 70), the music radios (50 x 50), the flags and the speed icons (their first picture's size). The
/// engine's item puts a new picture at its corner and takes its size, so swapping a picture here puts the
/// area and the centring back.
namespace overlay {

/// An item showing `normalFrame` and, while pressed or highlighted, `selectedFrame`, both centred in an area
/// of `width` x `height`; with no size given, the area is the normal picture's own size.
engine::MenuItemSprite* centredItem(const std::string& normalFrame, const std::string& selectedFrame,
                                    engine::MenuItem::Callback callback, float width = 0, float height = 0);

/// Shows `frame` as the item's normal picture, keeping the item's area and centring every picture in it.
void swapNormalImage(engine::MenuItemSprite* item, const std::string& frame);

/// Puts the item's pictures at the centre of its area, anchored at their middle.
void centreImages(engine::MenuItemSprite* item);

} // namespace overlay
