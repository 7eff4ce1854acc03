// The window function set over windows made through the scene: viewports made on demand with their default
// cameras, the visible viewports, the record's fields and the focus event.
#include "render/window_fn.h"

#include "foundation/registry/dispatcher.h"
#include "foundation/registry/globals.h"
#include "records/viewport.h"
#include "records/window_event_records.h"
#include "render/renderer5d.h"
#include "render/viewport_fn.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/defaults.h"
#include "scene/entity_state.h"
#include "scene/listing.h"
#include "scene/membership.h"
#include "scene/names.h"
#include "ui/layout/yoga_node.h"

#include "qvtest/core.h"

#include <quorvel/render.h>

#include <gtest/gtest.h>

#include <limits>

#include <stdexcept>
#include <utility>

#include <string>
#include <vector>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;

// The names keep the order of the list, so comparing the result checks the order of the viewports
// as well as their names.
std::vector<std::string> namesOf(const std::vector<QvEntity>& entities) {
    std::vector<std::string> names;
    for (const QvEntity e : entities)
        names.push_back(Scene::getName(e));
    return names;
}

// Reads the connection into the viewport's cameraState, not the camera field of its component, and
// gives QvNull while nothing is connected.
QvEntity cameraOf(QvEntity viewport) {
    return Scene::getInputConnection(viewport, "cameraState");
}

// Every window event heard while the listener lives.
struct HeardEvents {
    // The handler holds this object's address, so a HeardEvents must stay where it was built: a
    // copy or a moved object would leave the events going to the first one.
    HeardEvents() {
        connection = QvGlobals->ctx().get<Ecs::Dispatcher>().sink<QvWindowEvent>().connect(
            [this](QvWindowEvent& e) { events.push_back(e); });
    }
    // Released here because the dispatcher outlives the listener and would otherwise call a
    // handler whose event list is gone.
    ~HeardEvents() { connection.release(); }
    std::vector<QvWindowEvent> events;
    Ecs::Connection connection;
};

TEST(WindowFn, GetViewportMakesTheMissingViewportsAndGivesOnlyTheRequestedOneACamera) {
    const QvEntity window = Scene::create(kWindow, "main", QvNull);
    // The viewport names below are built from the window's name, so a window that was given
    // another name has to stop the test here.
    ASSERT_EQ(Scene::getName(window), "main");
    const QvWindowFn fn{window};

    // Asked for index 2, an empty window makes indices 0, 1 and 2. The names count from one, so
    // index 2 is main_viewport3.
    const QvEntity third = fn.getViewport(2);
    const std::vector<QvEntity> made = fn.viewports();
    EXPECT_EQ(namesOf(made), (std::vector<std::string>{"main_viewport1", "main_viewport2", "main_viewport3"}));
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(third, made[2]);
    EXPECT_EQ(cameraOf(made[0]), QvNull);
    EXPECT_EQ(cameraOf(made[1]), QvNull);
    EXPECT_EQ(cameraOf(third), Scene::getDefault(QvDefault::kLeftCamera));
    // The component's camera field has to agree with the connection, since the two are read
    // separately.
    EXPECT_EQ(QvRegistry.get<QvViewportComponent>(third).camera, Scene::getDefault(QvDefault::kLeftCamera));
    for (const QvEntity viewport : made)
        EXPECT_TRUE(Scene::isPermanent(viewport));

    // Asking again for an index that exists gives the same entity, and a negative index gives
    // QvNull; neither changes the number of viewports.
    EXPECT_EQ(fn.getViewport(2), third);
    EXPECT_EQ(fn.viewports().size(), 3u);
    EXPECT_EQ(fn.getViewport(-1), QvNull);
    EXPECT_EQ(fn.viewports().size(), 3u);

    // Index 1 has no camera yet and gets the top camera; one already connected keeps its own.
    EXPECT_EQ(cameraOf(fn.getViewport(1)), Scene::getDefault(QvDefault::kTopCamera));
    // Connected by hand before index 0 is first asked for, to show that the default is only filled
    // in where no camera is connected.
    const QvEntity front = Scene::getDefault(QvDefault::kFrontCamera);
    ASSERT_EQ(Scene::connect(front, "startState", made[0], "cameraState"), kSuccess);
    EXPECT_EQ(cameraOf(fn.getViewport(0)), front);
    // From three viewports, index 4 makes two more, at 3 and 4, which gives the five counted
    // below.
    EXPECT_EQ(cameraOf(fn.getViewport(4)), Scene::getDefault(QvDefault::kPerspectiveCamera));
    EXPECT_EQ(fn.viewports().size(), 5u);
}

// Every viewport up to an index is made, so the index is bounded: past the bound nothing is made, through the C
// interface too, and the bound's last index is a viewport.
TEST(WindowFn, AnIndexPastTheBoundGivesNothingAndMakesNothing) {
    const QvEntity window = Scene::create(kWindow, "bounded", QvNull);
    const QvWindowFn fn{window};
    // QvRenderGetViewport takes no window, so the window has to be begun for the C call to have
    // one to work on.
    ASSERT_EQ(Renderer5D::beginWindow(window), kSuccess);
    // kMaxViewports is the first index refused. The largest int is the one for which index + 1
    // would overflow, so a bound check written that way would fail here.
    for (const int index : {QvWindowFn::kMaxViewports, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(fn.getViewport(index), QvNull);
        EXPECT_EQ(QvRenderGetViewport(index), QvNull);
        EXPECT_TRUE(fn.viewports().empty());
    }
    Renderer5D::endWindow(window);
    // The window is still empty at this point, so this single call makes all kMaxViewports
    // viewports.
    EXPECT_NE(fn.getViewport(QvWindowFn::kMaxViewports - 1), QvNull);
    EXPECT_EQ(fn.viewports().size(), std::size_t(QvWindowFn::kMaxViewports));
}

TEST(WindowFn, AnInvalidWindowGivesNothingAndMakesNothing) {
    // Counted over the whole scene, because a viewport made for an invalid window would not show
    // up in that window's own list.
    const std::size_t before = Scene::ls(kViewport, true).size();
    const QvEntity notAWindow = Scene::create(kCamera, "notAWindow", QvNull);
    // Two kinds of invalid window: no entity at all, and a live entity of another type.
    for (const QvEntity e : {QvNull, notAWindow}) {
        const QvWindowFn fn{e};
        EXPECT_FALSE(fn.isValid());
        EXPECT_EQ(fn.getViewport(0), QvNull);
        EXPECT_TRUE(fn.viewports().empty());
        EXPECT_TRUE(fn.visibleViewports().empty());
        EXPECT_EQ(fn.getFocusedViewport(), QvNull);
        EXPECT_EQ(fn.getSize(), Math::Vector2i(0, 0));
        // Setting a field of an invalid window is dropped without an error, so the size still
        // reads as zero.
        fn.setSize({3, 4});
        EXPECT_EQ(fn.getSize(), Math::Vector2i(0, 0));
        EXPECT_FALSE(fn.ownsUi());
    }
    EXPECT_EQ(Scene::ls(kViewport, true).size(), before);
}

TEST(WindowFn, TheRecordsFieldsAndTheVisibleViewports) {
    const QvWindowFn fn{Scene::create(kWindow, "fields", QvNull)};
    fn.setSize({640, 480});
    fn.setPosition({10, 20});
    fn.setOwnsUi(true);
    EXPECT_EQ(fn.getSize(), Math::Vector2i(640, 480));
    EXPECT_EQ(fn.getPosition(), Math::Vector2i(10, 20));
    EXPECT_TRUE(fn.ownsUi());

    const QvEntity a = fn.getViewport(0);
    const QvEntity b = fn.getViewport(1);
    const QvEntity c = fn.getViewport(2);
    Yoga::Node shown;
    Yoga::Node hidden;
    hidden.hide();
    QvViewportFn{b}.setLayoutNode(&hidden);
    QvViewportFn{c}.setLayoutNode(&shown);
    // A viewport without a layout node counts as visible, so a is listed beside c, and only b,
    // whose node is hidden, is left out.
    EXPECT_EQ(fn.visibleViewports(), (std::vector<QvEntity>{a, c}));
    // The nodes are locals of this test while the viewports live on in the scene, so the pointers
    // are taken back before the nodes go.
    for (const QvEntity v : {a, b, c})
        QvViewportFn{v}.setLayoutNode(nullptr);
}

TEST(WindowFn, AMissingDefaultCameraThrowsHereAndGivesTheNullViewportThroughTheCInterface) {
    const QvEntity window = Scene::create(kWindow, "noCameras", QvNull);
    std::vector<std::pair<QvDefault, QvEntity>> saved;
    // findDefault may give QvNull for a key without an entity; such keys are saved too and skipped
    // when the defaults are put back.
    for (std::uint16_t key = 0; key <= static_cast<std::uint16_t>(QvDefault::kCaptureViewport); ++key)
        saved.emplace_back(static_cast<QvDefault>(key), Scene::findDefault(static_cast<QvDefault>(key)));
    Scene::clearDefaultEntities();
    ASSERT_EQ(Renderer5D::beginWindow(window), kSuccess);
    // Viewport 0 is made before its camera is looked up. The C interface turns the exception of
    // that lookup into QvNull, while the direct call below lets it through.
    EXPECT_EQ(QvRenderGetViewport(0), QvNull);
    EXPECT_THROW(QvWindowFn{window}.getViewport(1), std::out_of_range);
    Renderer5D::endWindow(window);
    // Put back before the next assertion, which would leave the test early on failure and keep the
    // defaults cleared.
    for (const auto& [key, entity] : saved)
        if (entity != QvNull)
            Scene::setDefaultEntity(key, entity);
    // The viewports made before the camera was looked for stay, without a camera.
    ASSERT_EQ(QvWindowFn{window}.viewports().size(), 2u);
    EXPECT_EQ(cameraOf(QvWindowFn{window}.viewports()[1]), QvNull);
    // A viewport left without a camera is not stuck: the next request finds it, makes no new one
    // and connects the default.
    EXPECT_EQ(cameraOf(QvWindowFn{window}.getViewport(1)), Scene::getDefault(QvDefault::kTopCamera));
}

TEST(WindowFn, SetFocusSendsOneWindowEventAndRecordsNothing) {
    const QvEntity window = Scene::create(kWindow, "focus", QvNull);
    const QvWindowFn fn{window};
    HeardEvents heard;
    fn.setFocus();
    // No frame step runs between the call and this check, so the event has to be sent at once, not
    // queued.
    ASSERT_EQ(heard.events.size(), 1u);
    const QvWindowEvent& e = heard.events[0];
    EXPECT_EQ(e.type, "FOCUS");
    EXPECT_EQ(e.value, "IN");
    EXPECT_EQ(e.device, "WINDOW");
    EXPECT_EQ(e.windowEntity, window);
    EXPECT_EQ(e.viewportEntity, QvNull);
    EXPECT_EQ(fn.getFocusedViewport(), QvNull);
}

} // namespace
