#pragma once

#include "engine/View.h"

#include <functional>
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace engine {

class SdlRenderer;

/// How the window's frames are drawn and shown: through the graphics library (a GPU), or in software onto the
/// window's own surface. Automatic keeps the graphics library unless its OpenGL renderer is itself software
/// (Mesa's llvmpipe or softpipe) or there is none: then software onto the surface costs far less.
enum class Presenter { Automatic, Gpu, Software };

/// "auto", "gpu" or "software" (as `--renderer` and the environment setting "LUMO_RENDERER" give it); false for
/// anything else.
bool parsePresenter(const std::string& text, Presenter& presenter);
/// The presenter the environment setting "LUMO_RENDERER" asks for; Automatic when unset, or (logged) when unknown.
Presenter presenterFromEnvironment();
/// Whether an OpenGL renderer string names a renderer that runs on the CPU.
bool isSoftwareOpenGlRenderer(const std::string& glRenderer);

/// A resizable SDL window with an SDL renderer (accelerated when available, else software). The design area
/// keeps its shape in the window (letterboxed, never stretched); the frame size follows the window's drawable
/// size.
class WindowView : public View {
public:
    /// A window of `frameSize` pixels; with `fullscreen` it fills the screen at the desktop's resolution. Its
    /// presenter is the one the environment asks for, unless given.
    static WindowView* create(const std::string& title, const Size& frameSize, bool fullscreen = false);
    static WindowView* create(const std::string& title, const Size& frameSize, bool fullscreen, Presenter presenter);
    bool init(const std::string& title, const Size& frameSize) override;
    bool init(const std::string& title, const Size& frameSize, bool fullscreen, Presenter presenter);
    /// Whether frames are drawn in software onto the window's surface (else through the graphics library).
    bool drawsInSoftware() const { return software_; }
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
    /// Fills the screen (at the desktop's resolution) or goes back to a window; false (logged) when refused.
    bool setFullscreen(bool fullscreen);
    bool isFullscreen() const;
    /// The size the window takes when it is (or goes back to being) a window.
    void setWindowedSize(const Size& size);
    void end() override;

private:
    SDL_Window* window_ = nullptr;
    void* sdlRenderer_ = nullptr; // SDL_Renderer, destroyed after renderer_
    std::unique_ptr<SdlRenderer> renderer_;
    std::function<void(const SDL_Event&)> other_;
    Size windowed_; // the size as a window, in screen units
    bool closed_ = false;
    bool software_ = false;
};

} // namespace engine
