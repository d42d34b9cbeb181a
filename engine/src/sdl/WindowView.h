#pragma once

#include "engine/View.h"

#include <functional>
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace engine {

class SdlRenderer;

/// A resizable SDL window with an SDL renderer (accelerated when available, else software). The design area
/// is stretched to the window (exact fit); the frame size follows the window's drawable size.
class WindowView : public View {
public:
    static WindowView* create(const std::string& title, const Size& frameSize);
    bool init(const std::string& title, const Size& frameSize) override;
    ~WindowView() override;

    /// Makes this the director's view and its renderer the director's renderer.
    void attachToDirector();
    SdlRenderer* getRenderer() const { return renderer_.get(); }
    SDL_Window* getWindow() const { return window_; }

    bool isWindowed() const override { return true; }
    /// Handles the window's own events (resize, close); true while the window is open.
    bool handleWindowEvent(const SDL_Event& event);
    /// Polls SDL's queue, handling window events and passing the rest to `other`; false once closed.
    bool pollEvents() override;
    void setOtherEventHandler(std::function<void(const SDL_Event&)> handler) { other_ = std::move(handler); }
    void end() override;

private:
    SDL_Window* window_ = nullptr;
    void* sdlRenderer_ = nullptr; // SDL_Renderer, destroyed after renderer_
    std::unique_ptr<SdlRenderer> renderer_;
    std::function<void(const SDL_Event&)> other_;
    bool closed_ = false;
};

} // namespace engine
