// UI::Buffer: one solver's animation, simulation or output buffer as a strip of frame cells, each coloured by the
// frame's sample state (nothing for a frame never recorded, the buffer's colour for a recorded one, dark grey for
// one recorded past a move back, green for a copy), with a marker at the buffer's current frame. Neighbouring frames
// of one colour are filled as one run. It reads the
// registry at every draw and takes no input. An invalid entity, or one without the buffer, draws nothing; a buffer
// without frames draws the background and border only; so does a strip of no width. Main thread only.
#pragma once

#include "ui/widgets/qv_widget.h"

#include <quorvel/types.h>

#include <memory>

namespace UI {

class Buffer : public QvWidget {
public:
    explicit Buffer(Yoga::Node* parent);
    ~Buffer() override;

    // type 0 draws the animation buffer, 1 the simulation buffer, any other the output buffer. Into the current
    // window's draw list.
    void draw(int type, QvEntity entity);

private:
    void draw() override {}

    std::unique_ptr<Yoga::Node> strip;
};

} // namespace UI
