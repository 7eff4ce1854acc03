// A script's view of a layout node that native code owns: once the node is destroyed, the view raises instead of
// reaching freed memory, and a later node at the same address is not mistaken for it.
#include <quorvel/quorvel.h>

#include "ui/layout/yoga_node.h"

#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

QV_TEST_START_CORE();

TEST(LayoutViews, AViewOfANativeNodeRaisesOnceTheNodeIsGone) {
    auto node = std::make_unique<Yoga::Node>();
    node->setName("native");
    ASSERT_EQ(QvExecutePython("import quorvelc\n"
                              "view = quorvelc.layout.find('native')\n"
                              "assert view.getName() == 'native'\n"
                              "assert quorvelc.layout.find('native') is view\n"),
              kSuccess);
    node.reset();
    ASSERT_EQ(QvExecutePython("try:\n"
                              "    view.getName()\n"
                              "    outcome = 'no error'\n"
                              "except RuntimeError as error:\n"
                              "    outcome = str(error)\n"),
              kSuccess);
    EXPECT_EQ(QvEvalPython("", "outcome"), "The layout node no longer exists");
    EXPECT_EQ(QvEvalPython("", "quorvelc.layout.find('native')"), "None");

    auto again = std::make_unique<Yoga::Node>();
    again->setName("again");
    ASSERT_EQ(QvExecutePython("fresh = quorvelc.layout.find('again')\n"), kSuccess);
    EXPECT_EQ(QvEvalPython("", "fresh is view"), "False");
    EXPECT_EQ(QvEvalPython("", "fresh.getName()"), "again");
    again.reset();
    EXPECT_EQ(QvExecutePython("del view, fresh\n"), kSuccess) << "retired views are collected cleanly";
}

} // namespace
