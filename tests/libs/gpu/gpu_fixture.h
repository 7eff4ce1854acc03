// A device of the GPU layer on Mesa's software Vulkan driver (chosen by its driver file, so no display or GPU is
// needed), under the Khronos validation layer with synchronisation checks when it is installed. Any message of the
// validation layer fails the test; so does an uncaptured error the test did not expect. Handles passed through
// own() are released when the test ends, before the device.
#pragma once

#include "libs/gpu/gpu.h"

#include "qvtest/software_vulkan.h"

#include <gtest/gtest.h>


#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace GpuTest {

// Gives each test its own instance, adapter, device and queue, with helpers to create resources,
// submit work and read results back. SetUp builds the chain in that order, pumping events so that
// callbacks fill in the adapter and device. Helpers pass new handles through own(), which picks
// the releaseHandle overload for the type, so a new handle type needs an overload here first.
// Static callbacks write messages, errors and losses into the fixture through the user pointer,
// and TearDown judges messages and errors once the handles are released.
inline void releaseHandle(QvGpuBuffer h) {
    QvGpuBufferRelease(h);
}
inline void releaseHandle(QvGpuTexture h) {
    QvGpuTextureRelease(h);
}
inline void releaseHandle(QvGpuTextureView h) {
    QvGpuTextureViewRelease(h);
}
inline void releaseHandle(QvGpuSampler h) {
    QvGpuSamplerRelease(h);
}
inline void releaseHandle(QvGpuShaderModule h) {
    QvGpuShaderModuleRelease(h);
}
inline void releaseHandle(QvGpuBindGroupLayout h) {
    QvGpuBindGroupLayoutRelease(h);
}
inline void releaseHandle(QvGpuPipelineLayout h) {
    QvGpuPipelineLayoutRelease(h);
}
inline void releaseHandle(QvGpuBindGroup h) {
    QvGpuBindGroupRelease(h);
}
inline void releaseHandle(QvGpuRenderPipeline h) {
    QvGpuRenderPipelineRelease(h);
}
inline void releaseHandle(QvGpuComputePipeline h) {
    QvGpuComputePipelineRelease(h);
}
inline void releaseHandle(QvGpuCommandEncoder h) {
    QvGpuCommandEncoderRelease(h);
}
inline void releaseHandle(QvGpuCommandBuffer h) {
    QvGpuCommandBufferRelease(h);
}
inline void releaseHandle(QvGpuRenderPass h) {
    QvGpuRenderPassRelease(h);
}
inline void releaseHandle(QvGpuComputePass h) {
    QvGpuComputePassRelease(h);
}

struct Rgba {
    std::uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

// GoogleTest prints this in failure messages. The casts matter because a stream writes a uint8_t
// as a character, not a number.
inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}

class GpuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The driver has to be chosen before the instance is created. A skip here leaves the
        // handles null.
        if (!QvTest::useSoftwareVulkan())
            GTEST_SKIP() << "Mesa's software Vulkan driver is not installed (" << QvTest::kLavapipe << ")";
        QvGpuInstanceDescriptor descriptor{1, &GpuFixture::onMessage, this};
        instance = QvGpuCreateInstance(&descriptor);
        ASSERT_NE(instance, nullptr);
        QvGpuAdapterOptions options{QvGpuPowerPreference_HighPerformance, QvGpuBackendType_Vulkan, 0, nullptr};
        // If the request fails, the callback leaves adapter null and the assertion below stops the
        // setup.
        QvGpuInstanceRequestAdapter(
            instance, &options,
            [](QvGpuRequestStatus status, QvGpuAdapter a, const char*, void* self) {
                if (status == QvGpuRequestStatus_Success)
                    static_cast<GpuFixture*>(self)->adapter = a;
            },
            this);
        QvGpuInstanceProcessEvents(instance);
        ASSERT_NE(adapter, nullptr);
        // This local hides the member of the same name, hence this->device further down.
        QvGpuDeviceDescriptor device{"TestDevice",         nullptr, "TestQueue", &GpuFixture::onLost, this,
                                     &GpuFixture::onError, this};
        QvGpuAdapterRequestDevice(
            adapter, &device,
            [](QvGpuRequestStatus status, QvGpuDevice d, const char*, void* self) {
                if (status == QvGpuRequestStatus_Success)
                    static_cast<GpuFixture*>(self)->device = d;
            },
            this);
        QvGpuInstanceProcessEvents(instance);
        ASSERT_NE(this->device, nullptr);
        queue = QvGpuDeviceGetQueue(this->device);
    }

    void TearDown() override {
        // GoogleTest calls TearDown even after SetUp skipped or failed, when device may still be
        // null.
        if (device)
            QvGpuDevicePoll(device, 1);
        // Newest first, so a view goes before its texture and a pipeline before its layout.
        for (auto it = owned_.rbegin(); it != owned_.rend(); ++it)
            (*it)();
        owned_.clear();
        QvGpuQueueRelease(queue);
        QvGpuDeviceRelease(device);
        QvGpuAdapterRelease(adapter);
        QvGpuInstanceRelease(instance);
        // Checked after the instance is released, so messages raised by the releases themselves
        // count too.
        std::string all;
        for (const std::string& m : messages)
            all += m + "\n";
        EXPECT_TRUE(messages.empty()) << "validation layer messages:\n" << all;
        std::string errorText;
        for (const auto& e : errors)
            errorText += e + "\n";
        // takeErrors moves expectedErrors up to the current total. If a test takes two errors and
        // a third arrives later, 3 against 2 fails.
        EXPECT_EQ(errors.size(), expectedErrors) << "uncaptured errors:\n" << errorText;
    }

    // Takes over the release of the handle, so a test must not also release it. A null handle is
    // passed back unrecorded, which leaves the check for a failed creation to the caller.
    template <class H> H own(H handle) {
        if (handle)
            owned_.push_back([handle] { releaseHandle(handle); });
        return handle;
    }

    // Delivers what is pending and returns the uncaptured errors reported since the last call, and counts them as
    // expected.
    std::vector<std::string> takeErrors() {
        QvGpuDevicePoll(device, 1);
        // taken_ marks how far the last call got: with 2 taken and 3 reported, this returns the
        // third alone. The list itself is kept, as TearDown compares its full length.
        std::vector<std::string> taken(errors.begin() + static_cast<std::ptrdiff_t>(taken_), errors.end());
        taken_ = errors.size();
        expectedErrors = errors.size();
        return taken;
    }

    QvGpuShaderModule shader(const std::string& name) {
        std::ifstream in(std::string(QV_GPU_TEST_SHADERS) + "/gpu_test." + name + ".spv", std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_FALSE(bytes.empty()) << name;
        // SPIR-V consists of 32-bit words, so the bytes move into aligned storage; the division
        // would drop up to three trailing bytes.
        std::vector<std::uint32_t> words(bytes.size() / 4);
        std::memcpy(words.data(), bytes.data(), words.size() * 4);
        QvGpuShaderModuleDescriptor d{name.c_str(), words.data(), words.size() * 4};
        return own(QvGpuDeviceCreateShaderModule(device, &d));
    }

    QvGpuTexture texture(std::uint32_t width, std::uint32_t height, QvGpuTextureFormat format, std::uint32_t usage,
                         std::uint32_t layers = 1, std::uint32_t mips = 1, std::uint32_t samples = 1) {
        QvGpuTextureDescriptor d{nullptr, usage, width, height, layers, mips, samples, format};
        return own(QvGpuDeviceCreateTexture(device, &d));
    }

    QvGpuTextureView view(QvGpuTexture t, QvGpuViewDimension dimension = QvGpuViewDimension_Undefined,
                          std::uint32_t baseLayer = 0, std::uint32_t layers = 0, std::uint32_t baseMip = 0,
                          std::uint32_t mips = 0, QvGpuAspect aspect = QvGpuAspect_All,
                          QvGpuTextureFormat format = QvGpuTextureFormat_Undefined) {
        // The descriptor takes mips before layers, the reverse of this method's parameters.
        QvGpuTextureViewDescriptor d{nullptr, format, dimension, baseMip, mips, baseLayer, layers, aspect, 0};
        return own(QvGpuTextureCreateView(t, &d));
    }

    // With data, the buffer also gets copy-destination usage for the initial queue write, and data
    // must hold at least size bytes. Without data the usage stays as asked.
    QvGpuBuffer buffer(std::uint64_t size, std::uint32_t usage, const void* data = nullptr) {
        QvGpuBufferDescriptor d{nullptr, usage | (data ? std::uint32_t(QvGpuBufferUsage_CopyDst) : 0u), size};
        QvGpuBuffer b = own(QvGpuDeviceCreateBuffer(device, &d));
        if (data)
            QvGpuQueueWriteBuffer(queue, b, 0, data, size);
        return b;
    }

    QvGpuCommandEncoder encoder() { return own(QvGpuDeviceCreateCommandEncoder(device, "TestEncoder")); }

    void submit(QvGpuCommandEncoder e) {
        QvGpuCommandBuffer commands = own(QvGpuCommandEncoderFinish(e, "TestCommands"));
        // A failed assertion returns from submit only; the calling test carries on.
        ASSERT_NE(commands, nullptr);
        QvGpuQueueSubmit(queue, 1, &commands);
    }

    // Maps a map-read buffer and waits for it; the bytes of [offset, offset + size), or empty on failure.
    std::vector<std::uint8_t> mapRead(QvGpuBuffer b, std::uint64_t offset, std::uint64_t size) {
        // Starts as an error, so a map whose callback does not arrive counts as failed.
        struct Done {
            bool called = false;
            QvGpuMapStatus status = QvGpuMapStatus_Error;
        } done;
        QvGpuBufferMapAsync(
            b, offset, size,
            [](QvGpuMapStatus status, const char*, void* user) {
                auto* d = static_cast<Done*>(user);
                d->called = true;
                d->status = status;
            },
            &done);
        for (int i = 0; i < 100 && !done.called; ++i)
            QvGpuDevicePoll(device, 1);
        EXPECT_TRUE(done.called);
        // A refused map gives an empty result without a test failure of its own, so callers check
        // the size or compare the contents.
        if (done.status != QvGpuMapStatus_Success)
            return {};
        const auto* p = static_cast<const std::uint8_t*>(QvGpuBufferGetConstMappedRange(b, offset, size));
        EXPECT_NE(p, nullptr);
        // Copied out before the unmap, after which p no longer points at mapped memory.
        std::vector<std::uint8_t> bytes(p, p + size);
        QvGpuBufferUnmap(b);
        return bytes;
    }

    // The texels of one mip and layer, rows packed tightly, through a copy with 256-byte rows.
    std::vector<std::uint8_t> readTexture(QvGpuTexture t, std::uint32_t texelBytes = 4, std::uint32_t layer = 0,
                                          std::uint32_t mip = 0, QvGpuAspect aspect = QvGpuAspect_All) {
        // Each mip halves the size but stops at 1: a height of 7 at mip 3 shifts to 0 and becomes
        // 1.
        std::uint32_t w = std::max(1u, QvGpuTextureGetWidth(t) >> mip),
                      h = std::max(1u, QvGpuTextureGetHeight(t) >> mip);
        // Rounds up to a multiple of 256: 13 texels of 4 bytes are 52 bytes and take a 256-byte
        // row, while 65 texels are 260 bytes and take 512.
        std::uint32_t pitch = (w * texelBytes + 255) / 256 * 256;
        QvGpuBuffer staging = buffer(std::uint64_t(pitch) * h, QvGpuBufferUsage_MapRead | QvGpuBufferUsage_CopyDst);
        QvGpuCommandEncoder e = encoder();
        QvGpuTexelCopyTexture source{t, mip, {0, 0, layer}, aspect};
        QvGpuTexelCopyBuffer destination{staging, {0, pitch, h}};
        QvGpuExtent3D extent{w, h, 1};
        QvGpuCommandEncoderCopyTextureToBuffer(e, &source, &destination, &extent);
        submit(e);
        std::vector<std::uint8_t> padded = mapRead(staging, 0, std::uint64_t(pitch) * h);
        std::vector<std::uint8_t> packed;
        // Keeps the first w * texelBytes bytes of each row and drops the padding, so 52 of 256 for
        // the 13-texel row. A failed map gives an empty result.
        for (std::uint32_t row = 0; row < h && !padded.empty(); ++row)
            packed.insert(packed.end(), padded.begin() + row * pitch, padded.begin() + row * pitch + w * texelBytes);
        return packed;
    }

    // Expects tightly packed 4-byte texels, as readTexture returns them, and the width of the mip
    // that was read. The vector's at() throws when the texel starts past the end, as with an empty
    // readback.
    static Rgba at(const std::vector<std::uint8_t>& texels, std::uint32_t width, std::uint32_t x, std::uint32_t y) {
        const std::uint8_t* p = &texels.at((std::size_t(y) * width + x) * 4);
        return {p[0], p[1], p[2], p[3]};
    }

    QvGpuInstance instance = nullptr;
    QvGpuAdapter adapter = nullptr;
    QvGpuDevice device = nullptr;
    QvGpuQueue queue = nullptr;
    std::vector<std::string> messages;
    std::vector<std::string> errors;
    std::size_t expectedErrors = 0;
    int lostCalls = 0;
    QvGpuDeviceLostReason lostReason = QvGpuDeviceLostReason_Unknown;

private:
    static void onMessage(const char* message, void* self) {
        static_cast<GpuFixture*>(self)->messages.emplace_back(message);
    }
    static void onError(QvGpuDevice, QvGpuErrorType type, const char* message, void* self) {
        static_cast<GpuFixture*>(self)->errors.push_back(std::to_string(type) + ": " + message);
    }
    // Counts calls rather than setting a flag, so a test can tell a repeated report.
    static void onLost(QvGpuDevice, QvGpuDeviceLostReason reason, const char*, void* self) {
        auto* f = static_cast<GpuFixture*>(self);
        ++f->lostCalls;
        f->lostReason = reason;
    }

    // Closures let one list hold different handle types in creation order, which TearDown walks
    // backwards.
    std::vector<std::function<void()>> owned_;
    // Must not exceed errors.size(), or the range built in takeErrors would be invalid, so a test
    // should not clear that list.
    std::size_t taken_ = 0;
};

} // namespace GpuTest
