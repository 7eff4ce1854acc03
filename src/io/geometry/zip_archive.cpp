/*
 * Opens an archive over the caller's bytes, finds one member by name and inflates it in chunks
 * into a string. Every libzip call goes through the table from zipLibrary(), so a library that
 * cannot be loaded throws before anything is opened. Once opened, the archive and the member are
 * held by owners that close them on every way out, errors included.
 */
#include "io/geometry/zip_archive.h"

#include "io/geometry/zip_library.h"

#include <memory>
#include <stdexcept>

namespace Quorvel::Geometry {

namespace {

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zipLibrary().discard(archive); }
};
struct MemberCloser {
    void operator()(zip_file_t* file) const { zipLibrary().fileClose(file); }
};

// The text belongs to the error object, so it is copied into the message before errorFini releases
// it.
[[noreturn]] void failWith(zip_error_t& error, const std::string& archiveName) {
    const ZipLibrary& z = zipLibrary();
    std::string message = archiveName + ": " + z.errorStrerror(&error);
    z.errorFini(&error);
    throw std::runtime_error(message);
}

} // namespace

std::string readZipMember(std::string_view bytes, std::string_view archiveName, std::string_view member) {
    const std::string name(archiveName);
    const ZipLibrary& z = zipLibrary();
    zip_error_t error;
    z.errorInit(&error);
    zip_source_t* source = z.sourceBufferCreate(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr)
        failWith(error, name);
    // Checked for consistency on opening, so that a damaged directory fails here rather than as odd member data.
    std::unique_ptr<zip_t, ArchiveCloser> archive(z.openFromSource(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) {
        // A failed open leaves the source with the caller; after a successful one the archive owns
        // it and frees it when discarded.
        z.sourceFree(source);
        failWith(error, name);
    }
    z.errorFini(&error);

    const std::string memberName(member);
    const zip_int64_t index = z.nameLocate(archive.get(), memberName.c_str(), 0);
    if (index < 0)
        throw std::runtime_error(name + " has no member " + memberName);
    // Declared after the archive, so it is closed before the archive is discarded.
    std::unique_ptr<zip_file_t, MemberCloser> file(z.fopenIndex(archive.get(), static_cast<zip_uint64_t>(index), 0));
    if (!file)
        throw std::runtime_error(name + ": " + memberName + ": " + z.archiveStrerror(archive.get()));

    std::string content;
    char chunk[1 << 16];
    for (;;) {
        const zip_int64_t read = z.fileRead(file.get(), chunk, sizeof chunk);
        if (read < 0)
            throw std::runtime_error(name + ": " + memberName + ": " + z.fileStrerror(file.get()));
        if (read == 0)
            break;
        // Counts the bytes really inflated, before appending them; exactly 256 MiB still passes.
        if (content.size() + static_cast<std::size_t>(read) > kMaximumZipMemberBytes)
            throw std::runtime_error(name + ": " + memberName + " is larger than 256 MiB");
        content.append(chunk, static_cast<std::size_t>(read));
    }
    return content;
}

} // namespace Quorvel::Geometry
