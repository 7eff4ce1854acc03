// quorvelc.https: handles onto the core's HTTPS transfers, which Python polls from its per-frame code. Nothing here
// waits for the network or runs on the transfer threads, so the handles need no interpreter lock of their own.
// Nor do they reach the core: transfers run on threads of their own and may outlive the core's shut-down, so every
// function here may be called from any thread, at any time.
#include "python/module/core_binding.h"
#include "python/module/quorvelc_module.h"

#include "python/https_client.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace py = pybind11;

namespace Quorvel::PythonModule {

namespace {

constexpr std::uint64_t kDefaultChunkSize = 65536;

py::bytes toBytes(const std::vector<std::uint8_t>& chunk) {
    return py::bytes(reinterpret_cast<const char*>(chunk.data()), chunk.size());
}

} // namespace

void initHttps(py::module_& module) {
    py::module_ https = defineSubmodule(module, "https", "Internet module");

    // Transfers run on threads of their own and outlive the core, so their handles are any thread's, any time.
    py::class_<QvHttpsResponse> response(https, "Response");
    declareReach(response, Reach::kNothing);
    response.def_property_readonly("ready", &QvHttpsResponse::ready)
        .def_property_readonly("status", &QvHttpsResponse::status)
        .def_property_readonly("content_length", &QvHttpsResponse::contentLength)
        .def_property_readonly("exhausted", &QvHttpsResponse::exhausted)
        .def_property_readonly("ok", &QvHttpsResponse::ok)
        .def_property_readonly("error", &QvHttpsResponse::error);
    bindFunction<Reach::kNothing>(
        response, "poll",
        [](const QvHttpsResponse& self) -> py::object {
            std::optional<std::vector<std::uint8_t>> chunk = self.poll();
            if (!chunk)
                return py::none();
            return toBytes(*chunk);
        },
        "Return the next buffered chunk as bytes, or None if not yet available");

    py::class_<QvHttpsDownload> download(https, "Download");
    declareReach(download, Reach::kNothing);
    download.def_property_readonly("done", &QvHttpsDownload::done)
        .def_property_readonly("ok", &QvHttpsDownload::ok)
        .def_property_readonly("status", &QvHttpsDownload::status)
        .def_property_readonly("received", &QvHttpsDownload::received)
        .def_property_readonly("content_length", &QvHttpsDownload::contentLength)
        .def_property_readonly("error", &QvHttpsDownload::error);

    bindFunction<Reach::kNothing>(
        https, "get", [](py::str url, std::uint64_t chunkSize) { return Https::get(textArgument(url), chunkSize); },
        py::arg("url"), py::arg("chunk_size") = kDefaultChunkSize, py::return_value_policy::move,
        "Download `url` on a background thread; returns immediately. Poll ready() then poll() for body chunks");
    bindFunction<Reach::kNothing>(
        https, "download",
        [](py::str url, py::str path, std::uint64_t chunkSize) {
            return Https::download(textArgument(url), textArgument(path), chunkSize);
        },
        py::arg("url"), py::arg("path"), py::arg("chunk_size") = kDefaultChunkSize, py::return_value_policy::move,
        "Download `url` to `path` in the background; returns immediately. Check `done`, then `ok`. The file appears at "
        "`path` only once complete");
}

} // namespace Quorvel::PythonModule
