// quorvelc.https's handles in Python over live transfers: the core makes them here against the local test server
// (the public get and download accept only the build's own host) and hands them to a script, which polls them as
// the package's per-frame code does.
#include <quorvel/quorvel.h>

#include "python/https_client.h"
#include "python/python_embedded.h"

#include "qvtest/core.h"
#include "qvtest/files.h"
#include "qvtest/https_server.h"

#include <gtest/gtest.h>
#include <pybind11/pybind11.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace {

namespace py = pybind11;
using namespace Quorvel::Https;
using QvTest::HttpsServer;

// Defined above the macro that takes its address: globals of one source file are constructed in
// order, so the stream exists before anything the macro defines here.
std::ostringstream gLog;

QV_TEST_START_CORE(nullptr, &gLog);

// Puts the handle into the scripts' globals under the name, as the submodule's own functions return it.
template <class Handle> void expose(const char* name, Handle handle) {
    // Taken outside the try block, so the lock is still held while a Python exception is read and
    // destroyed in the handler.
    const Quorvel::PythonEmbedded::Lock lock;
    try {
        // Reaching a name makes the module's classes, as a script's first use does.
        py::object https = py::module_::import("quorvelc").attr("https");
        // The handle is moved, so C++ keeps none and a script's del can release the last one.
        py::module_::import("__main__").attr(name) = py::cast(std::move(handle));
    } catch (const std::exception& error) {
        // An exception must not leave the helper; it becomes a test failure, and the script that
        // follows then fails on the missing name.
        ADD_FAILURE() << error.what();
    }
}

// Runs the script after the shared helpers; a failed assertion shows the traceback from the log.
void run(const std::string& script) {
    // Emptied first, so that a failure prints only what this script logged.
    gLog.str("");
    // drain asks for exhausted only after poll gave None, so no chunk is left behind. Both loops
    // give up after 20 seconds on the monotonic clock, which turns a stuck transfer into an
    // assertion instead of a hang.
    const std::string helpers = "import json, os, time\n"
                                "from quorvelc import https\n"
                                "def drain(response):\n"
                                "    chunks, deadline = [], time.monotonic() + 20\n"
                                "    while True:\n"
                                "        chunk = response.poll()\n"
                                "        if chunk is not None:\n"
                                "            chunks.append(chunk)\n"
                                "        elif response.exhausted:\n"
                                "            return chunks\n"
                                "        else:\n"
                                "            assert time.monotonic() < deadline, 'the transfer did not end'\n"
                                "            time.sleep(0.002)\n"
                                "def wait(condition):\n"
                                "    deadline = time.monotonic() + 20\n"
                                "    while not condition():\n"
                                "        assert time.monotonic() < deadline, 'never came true'\n"
                                "        time.sleep(0.002)\n";
    EXPECT_EQ(QvExecutePython(helpers + script), kSuccess) << gLog.str();
}

class HttpsModule : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = std::make_unique<HttpsServer>(); }
    static void TearDownTestSuite() { server_.reset(); }
    void SetUp() override { ASSERT_TRUE(server_->started()); }

    // Inside the fixture's tests this hides the public get, which would refuse the test server's
    // URLs unless the build's own host were the same.
    QvHttpsResponse get(const std::string& target, std::uint64_t chunkSize) {
        return detail::get(server_->url(target), chunkSize, server_->transport());
    }

    static std::unique_ptr<HttpsServer> server_;
};

std::unique_ptr<HttpsServer> HttpsModule::server_;

} // namespace

TEST_F(HttpsModule, AResponseIsPolledIntoBytesChunks) {
    // All three transfers are started before the script runs, so they can overlap while the script
    // drains them one after another.
    expose("body", get("/bytes?n=150000", 65536));
    expose("document", get("/json", 65536));
    expose("missing", get("/status?code=404", 65536));
    // The expected bytes repeat the i % 251 pattern of the server's body. A 404 still delivers its
    // body as chunks, although ok is False. In the last loop the AssertionError for a writable
    // property is not an AttributeError, so the except clause lets it through.
    run("assert type(body) is https.Response\n"
        "chunks = drain(body)\n"
        "assert [len(c) for c in chunks] == [65536, 65536, 18928], [len(c) for c in chunks]\n"
        "assert all(type(c) is bytes for c in chunks)\n"
        "assert b''.join(chunks) == bytes(i % 251 for i in range(150000))\n"
        "assert (body.ready, body.status, body.content_length, body.ok, body.error) == (True, 200, 150000, True, '')\n"
        "assert body.poll() is None and body.exhausted\n"
        "parsed = json.loads(b''.join(drain(document)))\n"
        "assert parsed['version'] == '2026.12.17' and parsed['licensed'] is True, parsed\n"
        "assert drain(missing) == [b'status body']\n"
        "assert (missing.ready, missing.status, missing.ok, missing.error) == (True, 404, False, 'HTTP 404')\n"
        "for name in ('ready', 'status', 'content_length', 'exhausted', 'ok', 'error'):\n"
        "    try:\n"
        "        setattr(body, name, 1)\n"
        "        raise AssertionError(name + ' is writable')\n"
        "    except AttributeError:\n"
        "        pass\n");
}

TEST_F(HttpsModule, BeforeTheBodyPollGivesNoneAndTheResponseIsNotExhausted) {
    detail::Transport transport = server_->transport();
    // Keeps the request waiting throughout the script, so the state before any response can be
    // checked without racing a timeout.
    transport.timeoutMs = 60000;
    expose("silent", detail::get(server_->url("/silent"), 65536, transport));
    // The status is 0 until a response arrives, which tells a waiting transfer from a failed one.
    run("assert silent.poll() is None\n"
        "assert not silent.exhausted and not silent.ready and silent.status == 0 and not silent.ok\n"
        "del silent\n");
    // The script held the last handle.
    EXPECT_TRUE(QvTest::eventually([] { return detail::liveWorkers() == 0; }));
}

TEST_F(HttpsModule, ADownloadAppearsAtItsPathOnlyOnceComplete) {
    QvTest::TemporaryFolder folder;
    const std::filesystem::path root(folder);
    detail::Transport transport = server_->transport();
    transport.timeoutMs = 60000;
    // A chunk size of 1 lets the ten bytes before the stall show in received while the other 90 of
    // the declared 100 are still missing.
    expose("stalled", detail::download(server_->url("/stall"), (root / "stalled.bin").string(), 1, transport));
    expose("whole", detail::download(server_->url("/bytes?n=150000"), (root / "whole.bin").string(), 65536,
                                     server_->transport()));
    expose("missing", detail::download(server_->url("/status?code=404"), (root / "missing.bin").string(), 65536,
                                       server_->transport()));
    // The folder is put into a raw Python string, so backslashes in it stay as they are.
    // temporaries() looks only for names starting with .stalled.bin., because the other two
    // downloads may have temporary files in the same folder. Waiting for received == 10 also
    // ensures that the status and length have arrived. The abort after del stalled happens in the
    // background, so the script ends by waiting for the temporary file to go.
    run("root = r'" + root.string() +
        "'\n"
        "stalled_path = os.path.join(root, 'stalled.bin')\n"
        "assert type(stalled) is https.Download\n"
        "wait(lambda: stalled.received == 10)\n"
        "assert not stalled.done and not stalled.ok and stalled.status == 200 and stalled.content_length == 100\n"
        "temporaries = lambda: [n for n in os.listdir(root) if n.startswith('.stalled.bin.')]\n"
        "assert not os.path.exists(stalled_path) and len(temporaries()) == 1, os.listdir(root)\n"
        "del stalled\n"
        "wait(lambda: whole.done)\n"
        "assert (whole.ok, whole.status, whole.received, whole.content_length, whole.error) == "
        "(True, 200, 150000, 150000, '')\n"
        "with open(os.path.join(root, 'whole.bin'), 'rb') as f:\n"
        "    assert f.read() == bytes(i % 251 for i in range(150000))\n"
        "wait(lambda: missing.done)\n"
        "assert (missing.ok, missing.status, missing.error) == (False, 404, 'HTTP 404')\n"
        "assert not os.path.exists(os.path.join(root, 'missing.bin'))\n"
        "wait(lambda: not temporaries())\n");
}
