/*
 * Keeps a process-wide pointer to the application object built last, and one shared set of context
 * attributes that exists independently of it.
 */
#include "engine/Application.h"

#include "engine/Log.h"

namespace engine {
namespace {
Application* current = nullptr;
ContextAttributes attributes;
} // namespace

Application::Application() {
    if (current) {
        log("Application: a second application object replaces the first");
    }
    current = this;
}

Application::~Application() {
    // An object that was already replaced leaves the newer one registered.
    if (current == this) {
        current = nullptr;
    }
}

Application* Application::getInstance() {
    return current;
}

void Application::setContextAttributes(const ContextAttributes& a) {
    attributes = a;
}

ContextAttributes Application::getContextAttributes() {
    return attributes;
}

} // namespace engine
