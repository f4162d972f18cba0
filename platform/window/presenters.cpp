// The window's presenters: an SDL renderer on a graphics device, or the window's own pixels.
#include "platform/window/presenters.h"

#if QUORVANE_HAVE_SDL2

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/window/window_layout.h"

namespace platform::window {
namespace {

constexpr int kPitchBytes = kScreenWidthPx * 4;

SDL_Rect toSdl(const PixelRect& rect) {
  return SDL_Rect{rect.x, rect.y, rect.width, rect.height};
}

// A full screen is filled as far as the picture's aspect allows; a window keeps whole scales.
bool isFullscreen(SDL_Window* window) {
  return window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

// The picture drawn at a whole scale, where every pixel becomes a square of pixels.
bool atWholeScale(const PixelRect& place) {
  return place.width % kScreenWidthPx == 0 && place.height % kScreenHeightPx == 0 &&
         place.width / kScreenWidthPx == place.height / kScreenHeightPx && place.width > 0;
}

// The smallest whole multiple of the picture at least as large as `place`: drawn that large by
// whole pixels, then smoothed down, no pixel row of the picture comes out thicker than another.
PixelRect sharpSize(const PixelRect& place) {
  const int wide = std::max(1, (place.width + kScreenWidthPx - 1) / kScreenWidthPx);
  const int high = std::max(1, (place.height + kScreenHeightPx - 1) / kScreenHeightPx);
  return PixelRect{0, 0, wide * kScreenWidthPx, high * kScreenHeightPx};
}

// Whether the machine has a graphics device that OpenGL could draw with. Without one, OpenGL
// draws on the processor (Mesa's llvmpipe, as under Xvfb or in many virtual machines), which
// costs many times what drawing the picture ourselves does, and starts slower.
bool haveGraphicsDevice() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
  }
  return std::filesystem::exists("/dev/nvidiactl", error);
}

// Whether an accelerated renderer draws on the processor all the same.
bool drawsOnTheProcessor(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return false;
  const std::string name = info.name;
  if (name.rfind("opengl", 0) != 0) return name == "software";
  using GetString = const unsigned char* (*)(unsigned int);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* chip = getString != nullptr ? getString(0x1F01) : nullptr;  // GL_RENDERER
  if (chip == nullptr) return false;
  const std::string text(reinterpret_cast<const char*>(chip));
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
    if (text.find(software) != std::string::npos) return true;
  }
  return false;
}

// --- through an SDL renderer ------------------------------------------------------------------

class RendererPresenter final : public Presenter {
 public:
  RendererPresenter(SDL_Renderer* renderer, WindowAspect aspect)
      : renderer_(renderer), aspect_(aspect) {}
  ~RendererPresenter() override {
    destroyTextures();
    SDL_DestroyRenderer(renderer_);
  }

  bool createTextures() {
    screen_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                kScreenWidthPx, kScreenHeightPx);
    uploadAll_ = true;
    return screen_ != nullptr;
  }

  void present(std::span<const std::uint32_t, kScreenPixels> pixels, ChangedRows changed,
               bool whole) override {
    if (screen_ == nullptr && !createTextures()) return;
    if (whole || uploadAll_) changed = ChangedRows{0, kTextRows - 1};
    uploadAll_ = false;
    if (!changed.empty()) {
      const SDL_Rect rows{0, changed.first * kCellHeightPx, kScreenWidthPx,
                          (changed.last - changed.first + 1) * kCellHeightPx};
      SDL_UpdateTexture(screen_, &rows, &pixels[static_cast<std::size_t>(rows.y) * kScreenWidthPx],
                        kPitchBytes);
    }
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const PixelRect place =
        pictureRect(width, height, aspect_, isFullscreen(SDL_RenderGetWindow(renderer_)));
    SDL_Texture* source = screen_;
    if (!atWholeScale(place) && SDL_RenderTargetSupported(renderer_) == SDL_TRUE) {
      const PixelRect sharp = sharpSize(place);
      if (scaled_ == nullptr || scaledSize_ != sharp) {
        if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
        scaledSize_ = sharp;
        scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                    sharp.width, sharp.height);
        if (scaled_ != nullptr) SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
      }
      if (scaled_ != nullptr && SDL_SetRenderTarget(renderer_, scaled_) == 0) {
        SDL_SetTextureScaleMode(screen_, SDL_ScaleModeNearest);
        SDL_RenderCopy(renderer_, screen_, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        source = scaled_;
      }
    } else {
      SDL_SetTextureScaleMode(screen_,
                              atWholeScale(place) ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect target = toSdl(place);
    if (place.width > 0) SDL_RenderCopy(renderer_, source, nullptr, &target);
    SDL_RenderPresent(renderer_);
  }

  void deviceReset() override { destroyTextures(); }

  std::string name() const override {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    return info.name != nullptr ? info.name : "SDL renderer";
  }

 private:
  void destroyTextures() {
    if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
    if (screen_ != nullptr) SDL_DestroyTexture(screen_);
    scaled_ = nullptr;
    screen_ = nullptr;
    scaledSize_ = PixelRect{};
  }

  SDL_Renderer* renderer_;
  WindowAspect aspect_;
  SDL_Texture* screen_ = nullptr;  // the picture at scale 1
  SDL_Texture* scaled_ = nullptr;  // the picture at a whole scale, to be smoothed down from
  PixelRect scaledSize_;
  bool uploadAll_ = true;  // the texture does not hold the picture yet
};

// --- into the window's own pixels -------------------------------------------------------------

class SurfacePresenter final : public Presenter {
 public:
  SurfacePresenter(SDL_Window* window, WindowAspect aspect) : window_(window), aspect_(aspect) {}
  ~SurfacePresenter() override {
    if (sharp_ != nullptr) SDL_FreeSurface(sharp_);
  }

  void present(std::span<const std::uint32_t, kScreenPixels> pixels, ChangedRows changed,
               bool whole) override {
    // A resize or fullscreen replaces the window's pixels; SDL hands out the new ones here.
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (target == nullptr) return;
    const PixelRect place = pictureRect(target->w, target->h, aspect_, isFullscreen(window_));
    if (target != lastTarget_ || place != lastPlace_) whole = true;
    lastTarget_ = target;
    lastPlace_ = place;
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(pixels.data()), kScreenWidthPx, kScreenHeightPx, 32, kPitchBytes,
        SDL_PIXELFORMAT_RGB888);
    if (source == nullptr) return;
    if (whole) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    if (atWholeScale(place)) {
      // Only the rows that changed: a blinking cell sends two of them to the display.
      if (whole) changed = ChangedRows{0, kTextRows - 1};
      if (!changed.empty()) {
        const int scale = place.width / kScreenWidthPx;
        SDL_Rect from{0, changed.first * kCellHeightPx, kScreenWidthPx,
                      (changed.last - changed.first + 1) * kCellHeightPx};
        SDL_Rect to{place.x, place.y + from.y * scale, from.w * scale, from.h * scale};
        SDL_BlitScaled(source, &from, target, &to);
        if (whole) {
          SDL_UpdateWindowSurface(window_);
        } else {
          SDL_UpdateWindowSurfaceRects(window_, &to, 1);
        }
      }
    } else if (whole || !changed.empty()) {
      drawSmooth(source, target, place);
      SDL_UpdateWindowSurface(window_);
    }
    SDL_FreeSurface(source);
  }

  std::string name() const override { return "window pixels"; }

 private:
  // The picture at a size that is no whole multiple of it: blown up by whole pixels, then
  // smoothed down to its place.
  void drawSmooth(SDL_Surface* source, SDL_Surface* target, const PixelRect& place) {
    SDL_Rect to = toSdl(place);
    const PixelRect sharp = sharpSize(place);
    if (target->format->BytesPerPixel != 4) {
      SDL_BlitScaled(source, nullptr, target, &to);
      return;
    }
    if (sharp_ == nullptr || sharp_->w != sharp.width || sharp_->h != sharp.height ||
        sharp_->format->format != target->format->format) {
      if (sharp_ != nullptr) SDL_FreeSurface(sharp_);
      sharp_ =
          SDL_CreateRGBSurfaceWithFormat(0, sharp.width, sharp.height, 32, target->format->format);
    }
    if (sharp_ == nullptr || SDL_BlitScaled(source, nullptr, sharp_, nullptr) != 0 ||
        SDL_SoftStretchLinear(sharp_, nullptr, target, &to) != 0) {
      SDL_BlitScaled(source, nullptr, target, &to);
    }
  }

  SDL_Window* window_;
  WindowAspect aspect_;
  SDL_Surface* lastTarget_ = nullptr;  // the window's pixels at the last present
  PixelRect lastPlace_;
  SDL_Surface* sharp_ = nullptr;  // the blown-up picture of drawSmooth
};

}  // namespace

std::unique_ptr<Presenter> makePresenter(SDL_Window* window, WindowAspect aspect,
                                         std::string& error) {
  const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool chosen = hint != nullptr && *hint != '\0';
  if (chosen || haveGraphicsDevice()) {
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr && chosen) renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer != nullptr && (chosen || !drawsOnTheProcessor(renderer))) {
      auto presenter = std::make_unique<RendererPresenter>(renderer, aspect);
      if (presenter->createTextures()) return presenter;
      error = SDL_GetError();
      return nullptr;
    }
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  }
  if (SDL_GetWindowSurface(window) == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  return std::make_unique<SurfacePresenter>(window, aspect);
}

}  // namespace platform::window

#endif  // QUORVANE_HAVE_SDL2
