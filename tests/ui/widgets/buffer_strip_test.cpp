// The buffer strip of a solver: one cell per frame coloured by the frame's sample state in the colour of the buffer
// chosen by type, the marker at the current frame's left edge, nothing for an entity without buffers, and a
// recording of a million frames drawn within one draw list's reach.
#include "ui/widgets/buffer_strip.h"

#include "widget_frames.h"

#include "foundation/registry/globals.h"
#include "records/packed_buffer.h"
#include "scene/creation.h"
#include "scene/destruction.h"

#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;
using WidgetTest::FilledRect;
using WidgetTest::Frames;

class BufferStrip : public ::testing::Test {
protected:
    void SetUp() override {
        solver = Scene::create(kSolver, "solver");
        strip.setWidth(310.0f); // 300 for the strip inside the padding of 5
        frames.frame([] {});
    }
    void TearDown() override { Scene::clear(); }

    // Frames 0 to 3 in the four states, the rest recorded; the current frame 7.
    template <class Component> void fill() {
        auto& buffer = QvRegistry.get<Component>(solver);
        buffer.reset(100, nullptr, QvSampleState::kActive);
        const QvSampleState states[] = {QvSampleState::kInitialised, QvSampleState::kActive, QvSampleState::kInactive,
                                        QvSampleState::kCopied};
        for (std::uint64_t i = 0; i < 4; ++i)
            static_cast<QvBufferComponent&>(buffer).setState(i, states[i]);
        buffer.currentIndex = 7;
    }

    struct Drawn {
        std::vector<FilledRect> rects;
        // The mean x of the strong vertices of the marker's colour at the strip's top, the marker's alone.
        float markerX{0.0f};
    };
    Drawn draw(int type, QvEntity entity) {
        Drawn drawn;
        frames.frame([&] {
            ImDrawList* list = ImGui::GetWindowDrawList();
            const int before = list->VtxBuffer.Size;
            strip.draw(type, entity);
            drawn.rects = WidgetTest::filledRects(*list, before);
            float sum = 0.0f;
            int count = 0;
            for (int i = before; i < list->VtxBuffer.Size; ++i) {
                const ImDrawVert& v = list->VtxBuffer[i];
                if (v.col == 0xffccccccu && v.pos.y <= 6.0f) {
                    sum += v.pos.x;
                    ++count;
                }
            }
            drawn.markerX = count > 0 ? sum / static_cast<float>(count) : -1.0f;
        });
        return drawn;
    }

    Frames frames;
    UI::Buffer strip{&frames.root};
    QvEntity solver{QvNull};
};

TEST_F(BufferStrip, ColoursEachFrameByItsState) {
    fill<QvAnimationBufferComponent>();
    fill<QvSimulationBufferComponent>();
    fill<QvOutputBufferComponent>();
    const struct Case {
        const char* name;
        int type;
        ImU32 recorded;
    } cases[] = {{"animation", 0, 0xff29ad7f},
                 {"simulation", 1, 0xffad8329},
                 {"output", 2, 0xffad29a0},
                 {"type 5", 5, 0xffad29a0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Drawn drawn = draw(c.type, solver);
        // The background, then frames 1, 2, 3 and the run of 4 to 99: frame 0 was never recorded and shows nothing.
        ASSERT_EQ(drawn.rects.size(), 5u);
        EXPECT_EQ(drawn.rects[0].color, 0xff111111u);
        EXPECT_EQ(drawn.rects[0].max.x, 310.0f);
        EXPECT_EQ(drawn.rects[0].max.y, 40.0f);
        const struct {
            ImU32 color;
            float first, end;
        } cells[] = {{c.recorded, 1, 2}, {0xff111111, 2, 3}, {0xff119900, 3, 4}, {c.recorded, 4, 100}};
        for (std::size_t i = 0; i < 4; ++i) {
            const FilledRect& cell = drawn.rects[i + 1];
            EXPECT_EQ(cell.color, cells[i].color) << "cell " << i;
            // Cells 3 pixels wide from the strip's left at 5.
            EXPECT_FLOAT_EQ(cell.min.x, 5.0f + 3.0f * cells[i].first);
            EXPECT_FLOAT_EQ(cell.max.x, 5.0f + 3.0f * cells[i].end);
            EXPECT_EQ(cell.min.y, 5.0f);
            EXPECT_EQ(cell.max.y, 35.0f);
        }
        // The GUI library draws lines through pixel centres, half a pixel right of their points.
        EXPECT_NEAR(drawn.markerX, 5.0f + 3.0f * 7.0f + 0.5f, 0.01f) << "at the current frame's left edge";
    }
}

TEST_F(BufferStrip, DrawsNothingWithoutTheBuffer) {
    const QvEntity marker = Scene::create(kMarker, "marker");
    const struct Case {
        const char* name;
        QvEntity entity;
        std::size_t rects;
    } cases[] = {{"an entity without buffers", marker, 0},
                 {"the null entity", QvNull, 0},
                 {"a buffer without frames: the background alone", solver, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(draw(0, c.entity).rects.size(), c.rects);
    }
}

TEST_F(BufferStrip, ALongRecordingStaysWithinOneDrawList) {
    auto& buffer = QvRegistry.get<QvAnimationBufferComponent>(solver);
    buffer.reset(kMaxFrameIndex + 1, nullptr, QvSampleState::kActive);
    static_cast<QvBufferComponent&>(buffer).setState(500000, QvSampleState::kCopied);
    int vertices = 0;
    frames.frame([&] {
        ImDrawList* list = ImGui::GetWindowDrawList();
        const int before = list->VtxBuffer.Size;
        strip.draw(0, solver);
        vertices = list->VtxBuffer.Size - before;
    });
    EXPECT_LT(vertices, 100) << "three runs, the lines and the marker";
}

} // namespace
