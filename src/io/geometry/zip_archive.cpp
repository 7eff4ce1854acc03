#include "io/geometry/zip_archive.h"

#include <zip.h>

#include <memory>
#include <stdexcept>

namespace Quorvel::Geometry {

namespace {

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct MemberCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

[[noreturn]] void failWith(zip_error_t& error, const std::string& archiveName) {
    std::string message = archiveName + ": " + zip_error_strerror(&error);
    zip_error_fini(&error);
    throw std::runtime_error(message);
}

} // namespace

std::string readZipMember(std::string_view bytes, std::string_view archiveName, std::string_view member) {
    const std::string name(archiveName);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr)
        failWith(error, name);
    // Checked for consistency on opening, so that a damaged directory fails here rather than as odd member data.
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) {
        zip_source_free(source);
        failWith(error, name);
    }
    zip_error_fini(&error);

    const std::string memberName(member);
    const zip_int64_t index = zip_name_locate(archive.get(), memberName.c_str(), 0);
    if (index < 0)
        throw std::runtime_error(name + " has no member " + memberName);
    std::unique_ptr<zip_file_t, MemberCloser> file(zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(index), 0));
    if (!file)
        throw std::runtime_error(name + ": " + memberName + ": " + zip_strerror(archive.get()));

    std::string content;
    char chunk[1 << 16];
    for (;;) {
        const zip_int64_t read = zip_fread(file.get(), chunk, sizeof chunk);
        if (read < 0)
            throw std::runtime_error(name + ": " + memberName + ": " + zip_file_strerror(file.get()));
        if (read == 0)
            break;
        if (content.size() + static_cast<std::size_t>(read) > kMaximumZipMemberBytes)
            throw std::runtime_error(name + ": " + memberName + " is larger than 256 MiB");
        content.append(chunk, static_cast<std::size_t>(read));
    }
    return content;
}

} // namespace Quorvel::Geometry
