// Buffers and compute of the GPU layer: queue writes, buffer copies and mapping read back what was written; a
// kernel writes an r32f storage image and an atomic counter that a second dispatch reads, which holds only when the
// layer orders the two dispatches.
#include "gpu_fixture.h"

#include <numeric>

namespace {

using GpuTest::GpuFixture;

// Runs work on the device and compares what comes back with values worked out on the CPU. The
// buffers and images under test are created without map usage, so a test records a copy into a
// map-read buffer, submits the encoder and takes the bytes from mapRead. Queue writes are made
// before the submit whose copy should see them. The fixture supplies the device and releases the
// handles, so the tests share no GPU state.
class GpuCompute : public GpuFixture {};

TEST_F(GpuCompute, WritesCopiesAndMapsRoundTrip) {
    std::vector<std::uint32_t> words(1024);
    std::iota(words.begin(), words.end(), 7u);
    // buffer() adds the copy-destination usage itself when it is given data, and the two later
    // queue writes into source rely on that too.
    QvGpuBuffer source = buffer(4096, QvGpuBufferUsage_CopySrc | QvGpuBufferUsage_Storage, words.data());
    QvGpuBuffer readback = buffer(4096, QvGpuBufferUsage_MapRead | QvGpuBufferUsage_CopyDst);
    // A later write over part of the source lands before the copy of the same submit order.
    const std::uint32_t patch[2] = {0xDEADBEEF, 0xCAFEF00D};
    // Byte offset 8 is word 2, so the patch replaces words 2 and 3, which held 9 and 10.
    QvGpuQueueWriteBuffer(queue, source, 8, patch, sizeof patch);
    QvGpuCommandEncoder e = encoder();
    QvGpuCommandEncoderCopyBufferToBuffer(e, source, 0, readback, 0, 4096);
    submit(e);
    std::vector<std::uint8_t> bytes = mapRead(readback, 0, 4096);
    // mapRead returns an empty vector on failure, and the fixed-size memcpy below would then read
    // past its end.
    ASSERT_EQ(bytes.size(), 4096u);
    std::vector<std::uint32_t> got(1024);
    std::memcpy(got.data(), bytes.data(), 4096);
    EXPECT_EQ(got[0], 7u);
    EXPECT_EQ(got[2], 0xDEADBEEF);
    EXPECT_EQ(got[3], 0xCAFEF00D);
    EXPECT_EQ(got[1023], 1030u);

    // A second round through the same buffers, with an offset range mapped.
    QvGpuQueueWriteBuffer(queue, source, 4092, patch, 4);
    // mapRead has unmapped readback by now, so it can be a copy target again. Only word 1023, at
    // byte 4092, is rewritten and copied.
    QvGpuCommandEncoder again = encoder();
    QvGpuCommandEncoderCopyBufferToBuffer(again, source, 4092, readback, 4092, 4);
    submit(again);
    // The mapped range starts one word early, so tail holds words 1022 and 1023, and the rewritten
    // one begins at its byte 4.
    std::vector<std::uint8_t> tail = mapRead(readback, 4088, 8);
    ASSERT_EQ(tail.size(), 8u);
    std::uint32_t last = 0;
    std::memcpy(&last, tail.data() + 4, 4);
    EXPECT_EQ(last, 0xDEADBEEF);
}

// Without initial data buffer() queues no write, so the zeros must come from the layer. A failed
// map fails the comparison as well, since an empty vector differs from 256 zero bytes.
TEST_F(GpuCompute, AFreshBufferReadsAsZero) {
    QvGpuBuffer source = buffer(256, QvGpuBufferUsage_CopySrc | QvGpuBufferUsage_Vertex);
    QvGpuBuffer readback = buffer(256, QvGpuBufferUsage_MapRead | QvGpuBufferUsage_CopyDst);
    QvGpuCommandEncoder e = encoder();
    QvGpuCommandEncoderCopyBufferToBuffer(e, source, 0, readback, 0, 256);
    submit(e);
    EXPECT_EQ(mapRead(readback, 0, 256), std::vector<std::uint8_t>(256, 0));
}

TEST_F(GpuCompute, ASecondDispatchReadsWhatTheFirstWrote) {
    constexpr std::uint32_t kW = 13, kH = 7; // not multiples of the 8x8 workgroup
    const float threshold = 40.0f;
    QvGpuBindGroupLayoutEntry entries[4] = {
        {0, QvGpuShaderStage_Compute, QvGpuBindingType_StorageTexture, 0, QvGpuSampleType{}, QvGpuViewDimension_2D, 0,
         QvGpuTextureFormat_R32Float},
        {1, QvGpuShaderStage_Compute, QvGpuBindingType_StorageBuffer, 0, QvGpuSampleType{},
         QvGpuViewDimension_Undefined, 0, QvGpuTextureFormat_Undefined},
        {2, QvGpuShaderStage_Compute, QvGpuBindingType_UniformBuffer, 0, QvGpuSampleType{},
         QvGpuViewDimension_Undefined, 0, QvGpuTextureFormat_Undefined},
        {3, QvGpuShaderStage_Compute, QvGpuBindingType_StorageBuffer, 0, QvGpuSampleType{},
         QvGpuViewDimension_Undefined, 0, QvGpuTextureFormat_Undefined}};
    // Both layouts use the one array: the writer takes bindings 0 to 2, and the reader also takes
    // binding 3 for its result.
    QvGpuBindGroupLayoutDescriptor writeLayout{nullptr, 3, entries};
    QvGpuBindGroupLayoutDescriptor readLayout{nullptr, 4, entries};
    QvGpuBindGroupLayout writeGroups = own(QvGpuDeviceCreateBindGroupLayout(device, &writeLayout));
    QvGpuBindGroupLayout readGroups = own(QvGpuDeviceCreateBindGroupLayout(device, &readLayout));
    QvGpuPipelineLayoutDescriptor wpl{nullptr, 1, &writeGroups};
    QvGpuPipelineLayoutDescriptor rpl{nullptr, 1, &readGroups};
    QvGpuComputePipelineDescriptor wd{nullptr, own(QvGpuDeviceCreatePipelineLayout(device, &wpl)), shader("cs_write"),
                                      "cs_write"};
    QvGpuComputePipelineDescriptor rd{nullptr, own(QvGpuDeviceCreatePipelineLayout(device, &rpl)), shader("cs_read"),
                                      "cs_read"};
    QvGpuComputePipeline writer = own(QvGpuDeviceCreateComputePipeline(device, &wd));
    QvGpuComputePipeline reader = own(QvGpuDeviceCreateComputePipeline(device, &rd));
    ASSERT_NE(writer, nullptr);
    ASSERT_NE(reader, nullptr);

    QvGpuTexture image =
        texture(kW, kH, QvGpuTextureFormat_R32Float, QvGpuTextureUsage_StorageBinding | QvGpuTextureUsage_CopySrc);
    // The counter gets no initial data, so the expected count depends on fresh buffers starting at
    // zero.
    QvGpuBuffer counter = buffer(4, QvGpuBufferUsage_Storage);
    // These 16 bytes are uploaded as they lie in memory, so field order and sizes must agree with
    // what the kernels read.
    struct Params {
        std::uint32_t w, h;
        float threshold, pad;
    } params{kW, kH, threshold, 0};
    QvGpuBuffer uniforms = buffer(sizeof params, QvGpuBufferUsage_Uniform, &params);
    QvGpuBuffer result = buffer(8, QvGpuBufferUsage_Storage | QvGpuBufferUsage_CopySrc);
    QvGpuBuffer readback = buffer(8, QvGpuBufferUsage_MapRead | QvGpuBufferUsage_CopyDst);
    QvGpuBindGroupEntry be[4] = {{0, nullptr, 0, 0, nullptr, view(image)},
                                 {1, counter, 0, 0, nullptr, nullptr},
                                 {2, uniforms, 0, 0, nullptr, nullptr},
                                 {3, result, 0, 0, nullptr, nullptr}};
    QvGpuBindGroupDescriptor wg{nullptr, writeGroups, 3, be};
    QvGpuBindGroupDescriptor rg{nullptr, readGroups, 4, be};
    QvGpuBindGroup writeGroup = own(QvGpuDeviceCreateBindGroup(device, &wg));
    QvGpuBindGroup readGroup = own(QvGpuDeviceCreateBindGroup(device, &rg));

    QvGpuCommandEncoder e = encoder();
    QvGpuComputePass pass = own(QvGpuCommandEncoderBeginComputePass(e, "Kernels"));
    QvGpuComputePassSetPipeline(pass, writer);
    QvGpuComputePassSetBindGroup(pass, 0, writeGroup, 0, nullptr);
    // Rounds up to whole workgroups: 13 by 7 texels give 2 by 1 groups, where plain division would
    // give 1 by 0.
    QvGpuComputePassDispatchWorkgroups(pass, (kW + 7) / 8, (kH + 7) / 8, 1);
    QvGpuComputePassSetPipeline(pass, reader);
    QvGpuComputePassSetBindGroup(pass, 0, readGroup, 0, nullptr);
    QvGpuComputePassDispatchWorkgroups(pass, 1, 1, 1);
    QvGpuComputePassEnd(pass);
    QvGpuCommandEncoderCopyBufferToBuffer(e, result, 0, readback, 0, 8);
    submit(e);

    // The same totals on the CPU. The comparison is strict, so the texels equal to 40, at (10, 3)
    // and (0, 4), do not count, and 40 of the 91 texels pass. The sum is 3276; its partial sums
    // are small whole numbers that a float holds exactly, so the order of adding does not matter.
    std::uint32_t expectedCount = 0;
    float expectedSum = 0;
    for (std::uint32_t y = 0; y < kH; ++y)
        for (std::uint32_t x = 0; x < kW; ++x) {
            float v = float(x) + 10.0f * float(y);
            expectedSum += v;
            expectedCount += v > threshold ? 1 : 0;
        }
    std::vector<std::uint8_t> bytes = mapRead(readback, 0, 8);
    ASSERT_EQ(bytes.size(), 8u);
    std::uint32_t seen = 0;
    float sum = 0;
    std::memcpy(&seen, bytes.data(), 4);
    std::memcpy(&sum, bytes.data() + 4, 4);
    EXPECT_EQ(seen, expectedCount);
    EXPECT_FLOAT_EQ(sum, expectedSum);

    // The image itself, read back through a copy: texel (x, y) holds x + 10 y.
    std::vector<std::uint8_t> texels = readTexture(image, 4);
    ASSERT_EQ(texels.size(), std::size_t(kW) * kH * 4);
    float last = 0;
    // The last texel, (12, 6), is number 90, at byte 360, and holds 12 + 60 = 72. It lies in the
    // partly used second workgroup.
    std::memcpy(&last, &texels[(std::size_t(kH - 1) * kW + (kW - 1)) * 4], 4);
    EXPECT_FLOAT_EQ(last, float(kW - 1) + 10.0f * float(kH - 1));
}

} // namespace
