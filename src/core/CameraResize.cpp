/*
 * Works out the orthographic size for a wanted world width and applies it to the camera, at once
 * or through a tween.
 */
#include "core/CameraResize.h"

#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/Tween.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

namespace Velmoor::Tambrel {

// The orthographic size is half the visible height: 10.8 units across a 1080 x 1920 screen give
// 1920 / 1080 * 10.8 * 0.5 = 9.6. Without a screen size the screen is taken as square.
float CameraResize::SizeFor(float targetX, float w, float h) {
    if (w <= 0 || h <= 0) return targetX * 0.5f;
    return (h / w) * targetX * 0.5f;
}

void CameraResize::Awake() {
    camera_ = GetComponent<eng::Camera>();
    if (isChangeInStart) ResizeCameraX(m_targetX, false);
}

void CameraResize::ResizeCameraX(float targetX, bool smoothChange) {
    eng::Log::Info(eng::Format("Change size camera base width: {0}", targetX));
    if (!camera_) camera_ = GetComponent<eng::Camera>();
    if (!camera_) return;
    float size = SizeFor(targetX, static_cast<float>(eng::Screen::width()), static_cast<float>(eng::Screen::height()));
    if (!smoothChange) {
        camera_->orthographicSize = size;
        return;
    }
    // The tween goes on after this call, so its callback holds a Ref and tests it at each step in
    // case the camera is gone.
    eng::Ref<eng::Camera> camera(camera_);
    eng::Tweens::Float(camera_, camera_->orthographicSize, size, 1.0f, [camera](float v) {
        if (auto* c = camera.Get()) c->orthographicSize = v;
    });
}

}  // namespace Velmoor::Tambrel
