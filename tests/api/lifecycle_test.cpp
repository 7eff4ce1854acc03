// The life cycle through the shared library and its public header alone.
#include <quorvel/quorvel.h>

#include <gtest/gtest.h>

#include <sstream>

// The streams a host may use before start-up, and where they write.
TEST(PublicLifeCycle, StreamsBeforeStartUp) {
    std::ostringstream out;
    std::ostringstream err;
    // Both streams are locals passed by address, so they are taken back with nullptr before the
    // test ends; otherwise a later print could write to a destroyed stream.
    QvSetLoggingOutStream(&out);
    QvSetLoggingErrorStream(&err);
    QvPrint() << "to the print stream\n";
    QvWarning() << "to the warning stream\n";
    // Debug output must reach neither stream, which the exact comparisons below would show.
    QvDebug() << "to nowhere" << std::endl;
    QvSetLoggingOutStream(nullptr);
    QvSetLoggingErrorStream(nullptr);
    EXPECT_EQ(out.str(), "to the print stream\n");
    EXPECT_EQ(err.str(), "to the warning stream\n");
    EXPECT_TRUE(QvDebug().good());
}

TEST(PublicLifeCycle, StartStepStop) {
    EXPECT_EQ(QvVersionString(), "2026.12.17");
    EXPECT_EQ(QvPreInitPythonArgv({"host"}), kSuccess);

    ASSERT_EQ(QvInit(nullptr, kIdle), kSuccess);
    ASSERT_NE(QvGetHostInterface(), nullptr);
    EXPECT_EQ(QvGetHostInterface()->getName(), "Core");
    EXPECT_EQ(QvGetContextState(), kIdle);
    EXPECT_EQ(QvSetContextState(kRendering), kSuccess);
    EXPECT_EQ(QvGetContextState(), kRendering);
    EXPECT_EQ(QvUnsetContextState(kRendering), kSuccess);
    EXPECT_EQ(QvGetContextState(), kIdle);

    // A second start, or Python arguments given after the start, is refused while the running core
    // keeps answering.
    EXPECT_EQ(QvInit(nullptr, kIdle), kFailure);
    EXPECT_EQ(QvPreInitPythonArgv({"late"}), kFailure);
    EXPECT_EQ(QvVersionString(), "2026.12.17");
    EXPECT_EQ(QvGetEvaluatorHint(), QvEvaluatorHint::kQuorvel);
    EXPECT_EQ(QvGetEvaluationMode(), 1u);
    EXPECT_FALSE(QvIsZAxisUp());

    for (int i = 0; i < 3; ++i)
        QvMainNextFrame();
    QvTick();

    EXPECT_TRUE(QvResourceHasFile("main.py"));
    EXPECT_FALSE(QvResourceHasFile("__init__.py"));
    EXPECT_TRUE(QvResourceHasFile("quorvel/__init__.py"));
    EXPECT_FALSE(QvResourceGetString("main.py").empty());
    // The message matters as well as the type, so the call sits in a try block, and ADD_FAILURE
    // covers the case where nothing is thrown.
    try {
        QvResourceGetString("missing.txt");
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Embedded resource not found: missing.txt");
    }

    EXPECT_NE(QvResourceGetArchetypeTemplate(kMarker).find("\"properties\""), std::string::npos);
    EXPECT_EQ(QvResourceGetArchetypeTemplate(kMarker), QvResourceGetArchetypeTemplate("qvMarker.json"));
    try {
        // This kind resolves to the name qvUnknown, and the error names that file.
        QvResourceGetArchetypeTemplate(kAnyClip);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Embedded resource not found: qvUnknown.json");
    }

    EXPECT_EQ(QvGetArchetype(QvNull), kNone);
    EXPECT_EQ(QvGetArchetypeName(QvNull), "qvUnknown");

    // Stopping twice succeeds and a frame step afterwards returns, but a new start fails: a
    // process gets one life cycle, so a later test in it could not start the core.
    EXPECT_EQ(QvDestroy(), kSuccess);
    EXPECT_NE(QvGetContextState() & kExiting, 0u);
    EXPECT_EQ(QvDestroy(), kSuccess);
    QvMainNextFrame();
    EXPECT_EQ(QvInit(nullptr, kIdle), kFailure);
}
