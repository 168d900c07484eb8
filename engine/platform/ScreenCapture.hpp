#pragma once
// Pictures of the screen. With the window backend this is the frame last drawn; headless runs
// draw the current frame with the software renderer into a picture of the engine's screen size.
#include <memory>
#include <string>

namespace zb {

class Engine;
class Texture2D;

class ScreenCapture {
public:
    // Writes a PNG; false (and logged) when nothing could be captured or written.
    static bool CapturePng(const std::string& path);
    static std::shared_ptr<Texture2D> CaptureTexture();
    // The headless path on its own: the engine's UI drawn by a software renderer.
    static std::shared_ptr<Texture2D> RenderOffscreen(Engine& engine, int width, int height);
};

}  // namespace zb
