// libzip's entry points, loaded with the library the first time an archive is read (the built-in human figure):
// start-up never reads one, and libzip brings the crypto library with it.
#pragma once

#include <zip.h>

namespace Quorvel::Geometry {

struct ZipLibrary {
    void (*errorInit)(zip_error_t* error);
    void (*errorFini)(zip_error_t* error);
    const char* (*errorStrerror)(zip_error_t* error);
    zip_source_t* (*sourceBufferCreate)(const void* data, zip_uint64_t length, int freeWhenDone, zip_error_t* error);
    void (*sourceFree)(zip_source_t* source);
    zip_t* (*openFromSource)(zip_source_t* source, int flags, zip_error_t* error);
    void (*discard)(zip_t* archive);
    zip_int64_t (*nameLocate)(zip_t* archive, const char* name, zip_flags_t flags);
    zip_file_t* (*fopenIndex)(zip_t* archive, zip_uint64_t index, zip_flags_t flags);
    zip_int64_t (*fileRead)(zip_file_t* file, void* buffer, zip_uint64_t length);
    int (*fileClose)(zip_file_t* file);
    const char* (*archiveStrerror)(zip_t* archive);
    const char* (*fileStrerror)(zip_file_t* file);
};

// The loaded entry points; throws std::runtime_error ("libzip could not be loaded: <the loader's reason>") when the
// library or one of them is missing, on this call and every later one.
const ZipLibrary& zipLibrary();

} // namespace Quorvel::Geometry
