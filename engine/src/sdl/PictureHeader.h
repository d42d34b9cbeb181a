#pragma once
// The header reader is public: the pack tools refuse the same pictures before they decode them.
#include "engine/PictureHeader.h"
