// Logical pixel sizes scaled by the interface scale of the current GUI context, and taken as they are without one.
#include "ui/util2d.h"

#include <imgui.h>

#include <gtest/gtest.h>

namespace {

using namespace Quorvel;

TEST(Util2D, PixelSizesFollowTheInterfaceScaleOfTheCurrentContext) {
    ASSERT_EQ(ImGui::GetCurrentContext(), nullptr);
    EXPECT_EQ(Util2D::px(10), 10.0f);
    EXPECT_EQ(Util2D::px(2.5f), 2.5f);
    EXPECT_EQ(Util2D::px(0.1), 0.1f);

    ImGuiContext* context = ImGui::CreateContext();
    ImGui::GetIO().FontGlobalScale = 1.5f;
    EXPECT_EQ(Util2D::px(10), 15.0f);
    EXPECT_EQ(Util2D::px(2.0f), 3.0f);
    // Multiplied in double precision, then narrowed.
    EXPECT_EQ(Util2D::px(0.1), static_cast<float>(0.1 * 1.5));
    ImGui::DestroyContext(context);
    EXPECT_EQ(Util2D::px(10), 10.0f);
}

} // namespace
