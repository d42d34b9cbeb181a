#pragma once

#include "engine/Node.h"

namespace engine {

/// The root of what is shown. Its content size is the director's window size; anchor (0, 0).
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

/// A full-window node that holds children and receives input (through listeners bound to it).
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

} // namespace engine
