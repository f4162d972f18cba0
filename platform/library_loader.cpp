// SDL2 and Xlib, loaded when the window or the sound device first needs them rather than with
// the program: a run that uses neither (headless, the terminal without sound) does not map the
// dozens of libraries they bring, which would take longer than the whole headless show.
//
// Each SDL function the platform calls is defined here under its own name and passes the call on
// to the library's, looked up once. A call of one that is not in the table fails to link, naming
// it: its row goes in the table, with its parameters as SDL.h declares them.
#include "platform/library_loader.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include <SDL.h>
#if QUORVANE_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace platform {
namespace {

// The name carries the library's major version, as the runtime package installs it; the bare
// libSDL2.so usually comes only with the development files. Having no slash, it is looked for
// along the system's library search path.
constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

// The outcome of one attempt to load: either a handle and an empty error, or a null handle and the
// reason. The handle is never closed, because the function pointers that the SDL definitions below
// keep would otherwise point into unmapped memory.
struct Library {
  void* handle = nullptr;
  std::string error;  // why it could not be loaded
};

// The single way to the SDL2 handle: sdlLoaded, sdlLoadError and sdlFunction all come through
// here, so whichever is called first does the loading. The others then see the same outcome.
const Library& sdl() {
  // A local static is initialised once, and C++ makes other threads wait while that happens, so
  // the window and the sound may both ask at the same time. A failure is kept as well: installing
  // the library while the program runs changes nothing until the next start.
  static const Library library = [] {
    Library loaded;
    // RTLD_NOW resolves the library's function references at once, so an unusable library fails
    // here, where the reason can be reported, and not in the middle of a later call. RTLD_LOCAL
    // keeps its symbols out of the global scope, where the program has functions of the same
    // names.
    loaded.handle = dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
    // Has to follow the failed dlopen directly, since dlerror describes the latest failure and
    // clears it when read. The string makes a copy, as a later dl call may overwrite the text.
    if (loaded.handle == nullptr) loaded.error = dlerror();
    return loaded;
  }();
  return library;
}

}  // namespace

// A function of SDL2. Only called once sdlLoaded() said yes, so a missing one is a broken
// library: the program ends with its name rather than calling nowhere.
template <typename Function>
Function sdlFunction(const char* name) {
  // The handle is tested first because on Linux a null handle means the default search to dlsym,
  // not an error. That search could find this program's own definition of the name, which would
  // then call itself without end. With the real handle, the search covers only SDL2 and the
  // libraries it depends on.
  void* symbol = sdl().handle != nullptr ? dlsym(sdl().handle, name) : nullptr;
  // Two cases arrive here: the library lacks the function, or it was never loaded because a call
  // was made without asking sdlLoaded first. The message is the same for both.
  if (symbol == nullptr) {
    std::fprintf(stderr, "quorvane: %s is missing from %s\n", name, kSdlLibrary);
    // abort does not return, so a definition below never stores a null pointer. It also runs no
    // destructors and no exit handlers; the message is out already because stderr is not buffered.
    std::abort();
  }
  // POSIX lets the object pointer from dlsym be turned into a function pointer. Nothing checks the
  // type at run time: it is right because the macro below passes the type of the declaration in
  // SDL.h. The macro keeps the result in a static, so SDL_PollEvent, called over and over, is
  // looked up only the first time.
  return reinterpret_cast<Function>(symbol);
}

// More than a question: the first call loads the library, with the time that takes. It has to be
// asked before any SDL function, even SDL_GetError, as each of them ends the program when the
// library is absent.
bool sdlLoaded() {
  return sdl().handle != nullptr;
}

// Only of use after sdlLoaded has said no. It does not look at the handle, so after a successful
// load it would still say that loading failed, with an empty reason.
std::string sdlLoadError() {
  // The reason is the dynamic loader's own text, typically the file name and what went wrong with
  // it, such as a file that cannot be opened. The package named is the one of Debian and its
  // relatives.
  return "the SDL2 library could not be loaded (" + sdl().error + "; install libsdl2-2.0-0)";
}

}  // namespace platform

// The definition passes its arguments on; its return type is the declaration's, from SDL.h.
#define QUORVANE_FROM_SDL(name, parameters, arguments)                           \
  extern "C" auto name parameters -> decltype(name arguments) {                  \
    static const auto library = platform::sdlFunction<decltype(&name)>(#name);   \
    return library arguments;                                                    \
  }

// clang-format off
QUORVANE_FROM_SDL(SDL_CloseAudioDevice,               (SDL_AudioDeviceID dev),                                                                                         (dev))
QUORVANE_FROM_SDL(SDL_CreateRGBSurfaceWithFormat,     (Uint32 flags, int width, int height, int depth, Uint32 format),                                                 (flags, width, height, depth, format))
QUORVANE_FROM_SDL(SDL_CreateRGBSurfaceWithFormatFrom, (void *pixels, int width, int height, int depth, int pitch, Uint32 format),                                      (pixels, width, height, depth, pitch, format))
QUORVANE_FROM_SDL(SDL_CreateRenderer,                 (SDL_Window * window, int index, Uint32 flags),                                                                  (window, index, flags))
QUORVANE_FROM_SDL(SDL_CreateTexture,                  (SDL_Renderer * renderer, Uint32 format, int access, int w, int h),                                              (renderer, format, access, w, h))
QUORVANE_FROM_SDL(SDL_CreateWindow,                   (const char *title, int x, int y, int w, int h, Uint32 flags),                                                   (title, x, y, w, h, flags))
QUORVANE_FROM_SDL(SDL_DestroyRenderer,                (SDL_Renderer * renderer),                                                                                       (renderer))
QUORVANE_FROM_SDL(SDL_DestroyTexture,                 (SDL_Texture * texture),                                                                                         (texture))
QUORVANE_FROM_SDL(SDL_DestroyWindow,                  (SDL_Window * window),                                                                                           (window))
QUORVANE_FROM_SDL(SDL_FillRect,                       (SDL_Surface * dst, const SDL_Rect * rect, Uint32 color),                                                        (dst, rect, color))
QUORVANE_FROM_SDL(SDL_FreeSurface,                    (SDL_Surface * surface),                                                                                         (surface))
QUORVANE_FROM_SDL(SDL_GL_GetProcAddress,              (const char *proc),                                                                                              (proc))
QUORVANE_FROM_SDL(SDL_GetCurrentVideoDriver,          (void),                                                                                                          ())
QUORVANE_FROM_SDL(SDL_GetDisplayUsableBounds,         (int displayIndex, SDL_Rect * rect),                                                                             (displayIndex, rect))
QUORVANE_FROM_SDL(SDL_GetError,                       (void),                                                                                                          ())
QUORVANE_FROM_SDL(SDL_GetHint,                        (const char *name),                                                                                              (name))
QUORVANE_FROM_SDL(SDL_GetModState,                    (void),                                                                                                          ())
QUORVANE_FROM_SDL(SDL_GetRendererInfo,                (SDL_Renderer * renderer, SDL_RendererInfo * info),                                                              (renderer, info))
QUORVANE_FROM_SDL(SDL_GetRendererOutputSize,          (SDL_Renderer * renderer, int *w, int *h),                                                                       (renderer, w, h))
QUORVANE_FROM_SDL(SDL_GetWindowFlags,                 (SDL_Window * window),                                                                                           (window))
QUORVANE_FROM_SDL(SDL_GetWindowSurface,               (SDL_Window * window),                                                                                           (window))
QUORVANE_FROM_SDL(SDL_InitSubSystem,                  (Uint32 flags),                                                                                                  (flags))
QUORVANE_FROM_SDL(SDL_LogSetOutputFunction,           (SDL_LogOutputFunction callback, void *userdata),                                                                (callback, userdata))
QUORVANE_FROM_SDL(SDL_MapRGB,                         (const SDL_PixelFormat * format, Uint8 r, Uint8 g, Uint8 b),                                                     (format, r, g, b))
QUORVANE_FROM_SDL(SDL_OpenAudioDevice,                (const char *device, int iscapture, const SDL_AudioSpec *desired, SDL_AudioSpec *obtained, int allowed_changes), (device, iscapture, desired, obtained, allowed_changes))
QUORVANE_FROM_SDL(SDL_PauseAudioDevice,               (SDL_AudioDeviceID dev, int pause_on),                                                                           (dev, pause_on))
QUORVANE_FROM_SDL(SDL_PeepEvents,                     (SDL_Event * events, int numevents, SDL_eventaction action, Uint32 minType, Uint32 maxType),                     (events, numevents, action, minType, maxType))
QUORVANE_FROM_SDL(SDL_PollEvent,                      (SDL_Event * event),                                                                                             (event))
QUORVANE_FROM_SDL(SDL_PushEvent,                      (SDL_Event * event),                                                                                             (event))
QUORVANE_FROM_SDL(SDL_QuitSubSystem,                  (Uint32 flags),                                                                                                  (flags))
QUORVANE_FROM_SDL(SDL_RegisterEvents,                 (int numevents),                                                                                                 (numevents))
QUORVANE_FROM_SDL(SDL_RenderClear,                    (SDL_Renderer * renderer),                                                                                       (renderer))
QUORVANE_FROM_SDL(SDL_RenderCopy,                     (SDL_Renderer * renderer, SDL_Texture * texture, const SDL_Rect * srcrect, const SDL_Rect * dstrect),            (renderer, texture, srcrect, dstrect))
QUORVANE_FROM_SDL(SDL_RenderPresent,                  (SDL_Renderer * renderer),                                                                                       (renderer))
QUORVANE_FROM_SDL(SDL_RenderGetWindow,                (SDL_Renderer *renderer),                                                                                        (renderer))
QUORVANE_FROM_SDL(SDL_RenderTargetSupported,          (SDL_Renderer *renderer),                                                                                        (renderer))
QUORVANE_FROM_SDL(SDL_SetHint,                        (const char *name, const char *value),                                                                           (name, value))
QUORVANE_FROM_SDL(SDL_SetRenderDrawColor,             (SDL_Renderer * renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a),                                                   (renderer, r, g, b, a))
QUORVANE_FROM_SDL(SDL_SetRenderTarget,                (SDL_Renderer *renderer, SDL_Texture *texture),                                                                  (renderer, texture))
QUORVANE_FROM_SDL(SDL_SetTextureScaleMode,            (SDL_Texture * texture, SDL_ScaleMode scaleMode),                                                                (texture, scaleMode))
QUORVANE_FROM_SDL(SDL_SetWindowFullscreen,            (SDL_Window * window, Uint32 flags),                                                                             (window, flags))
QUORVANE_FROM_SDL(SDL_SetWindowIcon,                  (SDL_Window * window, SDL_Surface * icon),                                                                       (window, icon))
QUORVANE_FROM_SDL(SDL_SetWindowMinimumSize,           (SDL_Window * window, int min_w, int min_h),                                                                     (window, min_w, min_h))
QUORVANE_FROM_SDL(SDL_SetWindowTitle,                 (SDL_Window * window, const char *title),                                                                        (window, title))
QUORVANE_FROM_SDL(SDL_ShowCursor,                     (int toggle),                                                                                                    (toggle))
QUORVANE_FROM_SDL(SDL_SoftStretchLinear,              (SDL_Surface * src, const SDL_Rect * srcrect, SDL_Surface * dst, const SDL_Rect * dstrect),                      (src, srcrect, dst, dstrect))
QUORVANE_FROM_SDL(SDL_StartTextInput,                 (void),                                                                                                          ())
QUORVANE_FROM_SDL(SDL_UpdateTexture,                  (SDL_Texture * texture, const SDL_Rect * rect, const void *pixels, int pitch),                                   (texture, rect, pixels, pitch))
QUORVANE_FROM_SDL(SDL_UpdateWindowSurface,            (SDL_Window * window),                                                                                           (window))
QUORVANE_FROM_SDL(SDL_UpdateWindowSurfaceRects,       (SDL_Window * window, const SDL_Rect * rects, int numrects),                                                     (window, rects, numrects))
QUORVANE_FROM_SDL(SDL_UpperBlitScaled,                (SDL_Surface * src, const SDL_Rect * srcrect, SDL_Surface * dst, SDL_Rect * dstrect),                            (src, srcrect, dst, dstrect))
QUORVANE_FROM_SDL(SDL_WaitEvent,                      (SDL_Event * event),                                                                                             (event))
QUORVANE_FROM_SDL(SDL_WaitEventTimeout,               (SDL_Event * event, int timeout),                                                                                (event, timeout))
QUORVANE_FROM_SDL(SDL_getenv,                         (const char *name),                                                                                              (name))
// clang-format on

#if QUORVANE_HAVE_X11
// Xlib is asked for only to put the window's X error handler in; without Xlib there is none to
// set, and nothing changes.
extern "C" XErrorHandler XSetErrorHandler(XErrorHandler handler) {
  // Tried once, on the first call, and the outcome is kept, null included. If Xlib is already in
  // the process, dlopen returns that same copy, so the handler goes into the Xlib that the window
  // uses and not into a second one. It is never closed, so the function pointer stays valid.
  static void* const xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  // Comes after xlib because it needs its handle, and skips the lookup when that is null. Asking
  // through the handle finds Xlib's function and not this one of the same name, which would
  // otherwise call itself.
  static void* const function = xlib != nullptr ? dlsym(xlib, "XSetErrorHandler") : nullptr;
  // Xlib returns the previous handler, so null tells the caller there was none. Handing that null
  // back later to restore it does no harm: without Xlib this line returns again, and Xlib itself
  // takes null as its default handler.
  if (function == nullptr) return nullptr;
  // The type comes from the declaration in Xlib.h, so the pointer always matches the signature
  // defined here. The handler that was in force before goes back to the caller, who can put it in
  // again; Xlib has one handler for the whole process, not one for each display.
  return reinterpret_cast<decltype(&XSetErrorHandler)>(function)(handler);
}
#endif
