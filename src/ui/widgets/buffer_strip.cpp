#include "ui/widgets/buffer_strip.h"

#include "scene/buffer_fn.h"

#include <array>

namespace UI {

namespace {

constexpr ImU32 kBackground = 0xff111111;
constexpr ImU32 kBorder = 0xff000000;
constexpr ImU32 kLines = 0xffcccccc;

// Animation green, simulation blue, output purple.
constexpr std::array<ImU32, 3> kBufferColors{0xff29ad7f, 0xffad8329, 0xffad29a0};

// The colour of a cell of the buffer type in the sample state; 0 draws nothing.
ImU32 cellColor(int type, QvSampleState state) {
    const std::size_t buffer = type == 0 ? 0 : type == 1 ? 1 : 2;
    switch (state) {
    case QvSampleState::kActive:
        return kBufferColors[buffer];
    case QvSampleState::kInactive:
        return 0xff111111;
    case QvSampleState::kCopied:
        return 0xff119900;
    default:
        return 0;
    }
}

} // namespace

Buffer::Buffer(Yoga::Node* parent) : QvWidget(parent), strip(std::make_unique<Yoga::Node>(this)) {
    setPadding(5.0f, Yoga::YGEdgeAll);
    strip->setHeight(30.0f);
}

// The strip goes before the widget's own node.
Buffer::~Buffer() {
    strip.reset();
}

void Buffer::draw(int type, QvEntity entity) {
    const QvBufferType kind = type == 0   ? QvBufferType::kAnimation
                              : type == 1 ? QvBufferType::kSimulation
                                          : QvBufferType::kOutput;
    const Quorvel::QvBufferFn buffer(entity, kind);
    if (!buffer.bound())
        return;
    const ImVec2 size = getSize();
    if (!(size.x > 0.0f) || !(size.y > 0.0f))
        return;
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(getTopLeft(), getBottomRight(), kBackground, 0.0f);
    list->AddRect(getTopLeft(), getBottomRight(), kBorder, 0.0f, 0, 1.0f);

    const ImVec2 tl = strip->getTopLeft(), br = strip->getBottomRight();
    const float w = br.x - tl.x, h = br.y - tl.y;
    const std::uint64_t n = buffer.getSize();
    if (n == 0 || !(w > 0.0f))
        return;
    const float cell = w / static_cast<float>(n);
    list->AddLine(ImVec2{tl.x - 1.0f, tl.y + h / 2.0f}, ImVec2{br.x + 1.0f, br.y - h / 2.0f}, kLines, 1.0f);
    list->AddLine(ImVec2{tl.x - 1.0f, tl.y + h / 4.0f}, ImVec2{tl.x - 1.0f, br.y - h / 4.0f}, kLines, 1.0f);
    list->AddLine(ImVec2{br.x + 1.0f, tl.y + h / 4.0f}, ImVec2{br.x + 1.0f, br.y - h / 4.0f}, kLines, 1.0f);
    // Neighbouring frames of one colour are filled as one run: the same picture, and a long recording stays within
    // what one draw list can index.
    for (std::uint64_t first = 0; first < n;) {
        const ImU32 color = cellColor(type, buffer.getSampleState(first));
        std::uint64_t last = first + 1;
        while (last < n && cellColor(type, buffer.getSampleState(last)) == color)
            ++last;
        if (color != 0)
            list->AddRectFilled(ImVec2{tl.x + static_cast<float>(first) * cell, tl.y},
                                ImVec2{tl.x + static_cast<float>(last) * cell, br.y}, color, 0.0f);
        first = last;
    }
    const float x = tl.x + static_cast<float>(buffer.getCurrentIndex()) * cell;
    list->AddLine(ImVec2{x, tl.y}, ImVec2{x, br.y}, kLines, 2.0f);
}

} // namespace UI
