/*
 * Turns a GPU texture into a packed pixel array: the texture is copied into a mappable staging
 * buffer, the buffer is mapped, and the rows are copied out without their padding. The capture
 * functions differ only in the texture they choose and share one path through the capture pass.
 * GPU answers arrive in callbacks that set flags, while a bounded polling loop holds the caller
 * until they are set. The copy is submitted before the map is requested, and the buffer is
 * unmapped again before the next copy can use it.
 */
#include "render/webgpu/capture.h"

#include "foundation/logging.h"
#include "render/webgpu/frame.h"
#include "render/webgpu/webgpu_state.h"

#include <cstring>

namespace Quorvel::Renderer3D::WebGPU {

namespace {

// Each poll waits for all submitted work, so a healthy device answers on the first; the bound only stops a caller
// from spinning on a device that never answers.
constexpr int kMaxPolls = 64;
constexpr std::uint32_t kRowAlignment = 256;

// Asks the device as well as the recorded flag, so a loss that the state has not noted yet also
// ends a wait. A missing device counts as lost.
bool lost() {
    const State& g = state();
    return g.device == nullptr || g.deviceLost || QvGpuDeviceIsLost(g.device) != 0;
}

// Polls until done is set; false after the bound or on a lost device.
bool waitFor(const bool& done) {
    // The flag is held by reference because a callback changes it during the wait; a copy of it
    // would never turn true.
    for (int i = 0; i < kMaxPolls && !done; ++i) {
        if (lost())
            return false;
        waitForDeviceWork();
    }
    return done;
}

struct ScopeResult {
    bool done = false;
    bool failed = false;
};

// A pop that does not succeed counts as a failure just like a reported error, and done is set
// either way so that the wait can end.
void onScopePopped(QvGpuPopErrorScopeStatus status, QvGpuErrorType type, const char* message, void* userdata) {
    auto* result = static_cast<ScopeResult*>(userdata);
    result->done = true;
    if (status != QvGpuPopErrorScopeStatus_Success || type != QvGpuErrorType_NoError) {
        result->failed = true;
        if (message != nullptr && message[0] != '\0')
            _QvWarning() << "Capture: staging allocation failed: " << message << "\n";
    }
}

struct MapResult {
    bool done = false;
    bool success = false;
};

void onMapped(QvGpuMapStatus status, const char*, void* userdata) {
    auto* result = static_cast<MapResult*>(userdata);
    result->done = true;
    result->success = status == QvGpuMapStatus_Success;
}

bool isBgra(QvGpuTextureFormat format) {
    return format == QvGpuTextureFormat_BGRA8Unorm || format == QvGpuTextureFormat_BGRA8UnormSrgb;
}

bool ready() {
    const State& g = state();
    return passes().capture != nullptr && g.device != nullptr && g.queue != nullptr && !g.deviceLost;
}

QvImageCapture readBack(const Texture2D* image) {
    QvImageCapture capture;
    if (image == nullptr || !ready())
        return {};
    if (!passes().capture->readbackTexture(image->texture, image->width, image->height, capture.width, capture.height,
                                           capture.isBGRA, capture.bytes))
        return {};
    // Reached only after success. The failing paths return a fresh record, because the read-back
    // may already have written width and height into this one.
    capture.channels = 4;
    return capture;
}

} // namespace

CapturePass::~CapturePass() {
    if (_staging != nullptr) {
        QvGpuBufferDestroy(_staging);
        QvGpuBufferRelease(_staging);
    }
}

bool CapturePass::readbackTexture(QvGpuTexture texture, std::uint32_t width, std::uint32_t height, int& outWidth,
                                  int& outHeight, bool& bgra, std::vector<std::uint8_t>& bytes) {
    State& g = state();
    if (texture == nullptr)
        return false;
    outWidth = static_cast<int>(width);
    outHeight = static_cast<int>(height);
    // The signed values are tested, so a size beyond the int range, which turns negative in the
    // cast, is refused together with zero.
    if (outWidth <= 0 || outHeight <= 0 || lost() || g.queue == nullptr)
        return false;
    const std::uint64_t rowBytes = std::uint64_t(width) * 4;
    // Rounds the row up to the alignment that WebGPU demands for texture-to-buffer copies: 100
    // pixels make 400 bytes, (400 + 255) / 256 is 2, and the pitch becomes 512.
    const std::uint64_t pitch = (rowBytes + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    const std::uint64_t needed = pitch * height;

    if (_staging == nullptr || _stagingSize < needed) {
        if (_staging != nullptr) {
            QvGpuBufferDestroy(_staging);
            QvGpuBufferRelease(_staging);
            _staging = nullptr;
        }
        // Pointer and size are cleared together before the allocation, so a failure leaves the
        // pass empty and the next call allocates again.
        _stagingSize = 0;
        QvGpuDevicePushErrorScope(g.device, QvGpuErrorFilter_OutOfMemory);
        // Error scopes form a stack: the validation scope is pushed last and therefore has to be
        // popped first, or the two results would be swapped.
        QvGpuDevicePushErrorScope(g.device, QvGpuErrorFilter_Validation);
        const QvGpuBufferDescriptor descriptor{"CaptureStaging", QvGpuBufferUsage_MapRead | QvGpuBufferUsage_CopyDst,
                                               needed};
        QvGpuBuffer buffer = QvGpuDeviceCreateBuffer(g.device, &descriptor);
        ScopeResult validation;
        ScopeResult memory;
        QvGpuDevicePopErrorScope(g.device, &onScopePopped, &validation);
        const bool validationPopped = waitFor(validation.done);
        QvGpuDevicePopErrorScope(g.device, &onScopePopped, &memory);
        const bool memoryPopped = waitFor(memory.done);
        // A non-null handle does not prove success, since WebGPU can return an invalid buffer
        // object and report the error through the scopes.
        if (buffer == nullptr || !validationPopped || !memoryPopped || validation.failed || memory.failed) {
            if (buffer != nullptr) {
                QvGpuBufferDestroy(buffer);
                QvGpuBufferRelease(buffer);
            }
            return false;
        }
        _staging = buffer;
        _stagingSize = needed;
    }

    QvGpuCommandEncoder encoder = QvGpuDeviceCreateCommandEncoder(g.device, "CaptureEnc");
    if (encoder == nullptr)
        return false;
    const QvGpuTexelCopyTexture source{texture, 0, {0, 0, 0}, QvGpuAspect_All};
    const QvGpuTexelCopyBuffer destination{_staging, {0, std::uint32_t(pitch), height}};
    const QvGpuExtent3D extent{width, height, 1};
    QvGpuCommandEncoderCopyTextureToBuffer(encoder, &source, &destination, &extent);
    QvGpuCommandBuffer commands = QvGpuCommandEncoderFinish(encoder, "CaptureCmd");
    QvGpuCommandEncoderRelease(encoder);
    if (commands == nullptr)
        return false;
    QvGpuQueueSubmit(g.queue, 1, &commands);
    QvGpuCommandBufferRelease(commands);

    // The map is requested after the submit, so it completes only when the copy into the buffer
    // has finished.
    MapResult map;
    QvGpuBufferMapAsync(_staging, 0, needed, &onMapped, &map);
    if (!waitFor(map.done) || !map.success) {
        // A map still pending is cancelled by the unmap, so a later read-back can map the buffer again.
        QvGpuBufferUnmap(_staging);
        return false;
    }
    const auto* mapped = static_cast<const std::uint8_t*>(QvGpuBufferGetConstMappedRange(_staging, 0, needed));
    if (mapped == nullptr) {
        QvGpuBufferUnmap(_staging);
        return false;
    }
    // The result holds no padding: at 100 pixels wide, row 1 is read from byte 512 of the buffer
    // and written to byte 400.
    bytes.resize(std::size_t(rowBytes) * height);
    for (std::uint32_t row = 0; row < height; ++row)
        std::memcpy(bytes.data() + std::size_t(row) * rowBytes, mapped + std::size_t(row) * pitch, rowBytes);
    QvGpuBufferUnmap(_staging);
    bgra = isBgra(g.surfaceFormat);
    return true;
}

QvImageCapture captureSceneTexture() {
    return readBack(state().sceneImage.texture != nullptr ? &state().sceneImage : nullptr);
}

QvImageCapture captureLastFrame() {
    if (!ready())
        return {};
    // Arming only sets a counter that later presents use up, so the read below returns what
    // earlier presents left in the mirror.
    armSwapCapture();
    return readBack(state().captureTexture.texture != nullptr ? &state().captureTexture : nullptr);
}

QvImageCapture captureSurface(const QvSceneSurface& surface) {
    return readBack(textureOfSurface(surface));
}

} // namespace Quorvel::Renderer3D::WebGPU
