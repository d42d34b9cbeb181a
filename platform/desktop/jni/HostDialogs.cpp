/*
 * Ties an AWT dialog to the game's window at the X11 level. The dress function takes the game's
 * window id from the desktop loop and the dialog's display and drawable from JAWT, climbs to the
 * dialog's outermost window, then sets class, transient hint and icon there. The X11 and JAWT
 * entry points are looked up once, on first use, and kept for the life of the process. When a
 * lookup fails, dress logs a line and leaves the dialog as it was.
 */
#include "HostDialogs.h"

#include "engine/Jni.h"
#include "engine/Log.h"
#include "sdl/DesktopLoop.h"

#include <jawt_md.h>

#include <dlfcn.h>

#include <string>

namespace HostDialogs {
namespace {

// libX11 and the AWT native interface are opened when a dialog first needs them: the library links neither, so
// it loads where there is no X at all.
struct X11 {
    // decltype only takes the function's type from the Xlib header and does not refer to the
    // symbol, so nothing here has to be linked.
    decltype(&XQueryTree) queryTree = nullptr;
    decltype(&XFree) free = nullptr;
    decltype(&XSetClassHint) setClassHint = nullptr;
    decltype(&XSetTransientForHint) setTransientForHint = nullptr;
    decltype(&XInternAtom) internAtom = nullptr;
    decltype(&XGetWindowProperty) getWindowProperty = nullptr;
    decltype(&XChangeProperty) changeProperty = nullptr;
    decltype(&XFlush) flush = nullptr;
    // True only when the library opened and all eight functions were found; check it before
    // calling through a pointer.
    bool ok = false;
};

// F is deduced from the field, so the cast gives the symbol the signature declared there; a
// missing symbol leaves `out` null.
template <class F> bool find(void* library, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(library, name));
    return out != nullptr;
}

// The static is filled on the first call, and a failure is kept too, not retried. The library is
// not closed, so the pointers stay valid.
const X11& x11() {
    static const X11 x = [] {
        X11 r;
        void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
        r.ok = library && find(library, "XQueryTree", r.queryTree) && find(library, "XFree", r.free) &&
               find(library, "XSetClassHint", r.setClassHint) &&
               find(library, "XSetTransientForHint", r.setTransientForHint) &&
               find(library, "XInternAtom", r.internAtom) && find(library, "XGetWindowProperty", r.getWindowProperty) &&
               find(library, "XChangeProperty", r.changeProperty) && find(library, "XFlush", r.flush);
        return r;
    }();
    return x;
}

using GetAwt = jboolean(JNICALL*)(JNIEnv*, JAWT*);

// `env` matters only on the first call; later calls return the stored pointer, or the stored null.
GetAwt getAwt(JNIEnv* env) {
    static GetAwt function = [env]() -> GetAwt {
        engine::jni::StaticMethodInfo info;
        if (!engine::jni::getStaticMethodInfo(info, "java/lang/System", "getProperty",
                                              "(Ljava/lang/String;)Ljava/lang/String;")) {
            return nullptr;
        }
        jstring key = info.env->NewStringUTF("java.home");
        auto home = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classRef, info.methodId, key));
        // An exception left pending would make the JNI calls that follow invalid.
        engine::jni::clearPendingException(info.env);
        // A java.home of /opt/jdk gives /opt/jdk/lib/libjawt.so.
        const std::string path = (home ? engine::jni::toStdString(info.env, home) : std::string()) + "/lib/libjawt.so";
        if (home) {
            info.env->DeleteLocalRef(home);
        }
        info.env->DeleteLocalRef(key);
        info.env->DeleteLocalRef(info.classRef);
        void* library = dlopen(path.c_str(), RTLD_NOW);
        return library ? reinterpret_cast<GetAwt>(dlsym(library, "JAWT_GetAWT")) : nullptr;
    }();
    return function;
}

// The window the window manager sees: AWT draws into a child of it.
Window topLevel(const X11& x, Display* display, Window window) {
    // For a drawable in frame F, with F directly under the root, round one moves to F and round
    // two stops there. The climb ends after eight levels, and a failed query keeps the window
    // reached so far.
    for (int depth = 0; depth < 8; ++depth) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!x.queryTree(display, window, &root, &parent, &children, &count)) {
            break;
        }
        // Only the parent is wanted, but Xlib allocates the child list and the caller has to free
        // it.
        if (children) {
            x.free(children);
        }
        if (parent == 0 || parent == root) {
            break;
        }
        window = parent;
    }
    return window;
}

void copyIcon(const X11& x, Display* display, Window from, Window to) {
    const Atom icon = x.internAtom(display, "_NET_WM_ICON", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units: 1 << 22 is 4,194,304 of them, or 16 MiB. Xlib returns format
    // 32 data as an array of longs and takes it back in that form, so it is passed on unconverted,
    // with `count` in items, not bytes.
    if (x.getWindowProperty(display, from, icon, 0, 1L << 22, False, AnyPropertyType, &type, &format, &count, &after,
                            &data) == Success &&
        data && count > 0 && format == 32) {
        x.changeProperty(display, to, icon, type, 32, PropModeReplace, data, static_cast<int>(count));
    }
    if (data) {
        x.free(data);
    }
}

} // namespace

void dress(JNIEnv* env, jobject dialog) {
    unsigned long game = 0;
    if (!engine::getDesktopWindowX11Id(game)) {
        return; // no game window on X: nothing to belong to
    }
    const X11& x = x11();
    GetAwt get = x.ok ? getAwt(env) : nullptr;
    JAWT awt{};
    // JAWT reads the wanted interface version from this field, so it is set before the call.
    awt.version = JAWT_VERSION_1_4;
    if (!get || !get(env, &awt)) {
        engine::log("lumosprint: the exit dialog cannot be tied to the game window (no AWT native interface)");
        return;
    }
    JAWT_DrawingSurface* surface = awt.GetDrawingSurface(env, dialog);
    if (!surface) {
        engine::log("lumosprint: the exit dialog cannot be tied to the game window (no drawing surface)");
        return;
    }
    // Lock returns flags, of which only the error bit means failure. The surface info is valid
    // only while the lock is held, so all X calls come before Unlock.
    if ((surface->Lock(surface) & JAWT_LOCK_ERROR) == 0) {
        JAWT_DrawingSurfaceInfo* info = surface->GetDrawingSurfaceInfo(surface);
        const auto* platform = info ? static_cast<const JAWT_X11DrawingSurfaceInfo*>(info->platformInfo) : nullptr;
        if (platform && platform->display && platform->drawable) {
            Display* display = platform->display;
            const Window window = topLevel(x, display, platform->drawable);
            char name[] = "lumosprint";
            XClassHint hint{name, name};
            x.setClassHint(display, window, &hint);
            x.setTransientForHint(display, window, static_cast<Window>(game));
            copyIcon(x, display, static_cast<Window>(game), window);
            // Xlib buffers requests; the flush sends them now, not at some later call.
            x.flush(display);
        }
        if (info) {
            surface->FreeDrawingSurfaceInfo(info);
        }
        surface->Unlock(surface);
    }
    awt.FreeDrawingSurface(surface);
}

} // namespace HostDialogs
