/*
 * Opens libzip at run time and fills a table of function pointers, one resolved symbol each. The
 * outcome, either a full table or an error text, is kept for the life of the process, and
 * zipLibrary() turns a kept error into an exception on each call.
 */
#include "io/geometry/zip_library.h"

#include "foundation/lazy_library.h"

#include <stdexcept>
#include <string>

namespace Quorvel::Geometry {

namespace {

constexpr const char* kFileName = "libzip.so.4";
constexpr std::string_view kWhat = "libzip";

struct Loaded {
    ZipLibrary entries{};
    std::string error;
};

Loaded load() {
    Loaded loaded;
    try {
        using LazyLibrary::resolve;
        void* library = LazyLibrary::open(kFileName, kWhat);
        ZipLibrary& z = loaded.entries;
        resolve(library, "zip_error_init", z.errorInit, kWhat);
        resolve(library, "zip_error_fini", z.errorFini, kWhat);
        resolve(library, "zip_error_strerror", z.errorStrerror, kWhat);
        resolve(library, "zip_source_buffer_create", z.sourceBufferCreate, kWhat);
        resolve(library, "zip_source_free", z.sourceFree, kWhat);
        resolve(library, "zip_open_from_source", z.openFromSource, kWhat);
        resolve(library, "zip_discard", z.discard, kWhat);
        resolve(library, "zip_name_locate", z.nameLocate, kWhat);
        resolve(library, "zip_fopen_index", z.fopenIndex, kWhat);
        resolve(library, "zip_fread", z.fileRead, kWhat);
        resolve(library, "zip_fclose", z.fileClose, kWhat);
        resolve(library, "zip_strerror", z.archiveStrerror, kWhat);
        resolve(library, "zip_file_strerror", z.fileStrerror, kWhat);
    } catch (const std::runtime_error& error) {
        // Replaces the whole record, so entries resolved before the failure are not kept beside
        // the error.
        loaded = Loaded{ZipLibrary{}, error.what()};
    }
    return loaded;
}

} // namespace

const ZipLibrary& zipLibrary() {
    // load() returns its failure instead of throwing it: an exception leaving the initialiser
    // would leave the static unset, and the next call would load again.
    static const Loaded loaded = load();
    if (!loaded.error.empty())
        throw std::runtime_error(loaded.error);
    return loaded.entries;
}

} // namespace Quorvel::Geometry
