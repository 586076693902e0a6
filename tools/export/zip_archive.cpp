/*
 * Packs the entries into one ZIP held in memory: libzip writes into a buffer source, closing the
 * archive produces the bytes, and these are then read back from the same source. The source must
 * therefore outlive the archive, and Held lets go of whichever is still held on return. The
 * entries' bytes are lent to libzip, not copied, so they must stay unchanged until zip_close.
 */
#include "tools/export/zip_archive.h"

#include <zip.h>

namespace {

std::string errorOf(zip_error_t* e)
{
    // Copied before zip_error_fini, which may free the string returned here.
    const std::string why = zip_error_strerror(e);
    zip_error_fini(e);
    return why;
}

// Drops the source, and the archive with it, whatever happened.
struct Held {
    zip_source_t* source = nullptr;
    zip_t* zip = nullptr;
    ~Held()
    {
        if (zip)
            zip_discard(zip);
        if (source)
            zip_source_free(source);
    }
};

}  // namespace

bool zipArchive(const std::vector<ZipEntry>& entries, std::time_t date, std::string& archive, std::string& why)
{
    zip_error_t error;
    zip_error_init(&error);
    Held h;
    h.source = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!h.source) {
        why = errorOf(&error);
        return false;
    }
    zip_source_keep(h.source);  // read after the archive is closed
    h.zip = zip_open_from_source(h.source, ZIP_TRUNCATE, &error);
    if (!h.zip) {
        why = errorOf(&error);
        return false;
    }
    zip_error_fini(&error);
    for (const ZipEntry& e : entries) {
        zip_source_t* data = zip_source_buffer(h.zip, e.bytes.data(), e.bytes.size(), 0);
        const zip_int64_t at = data ? zip_file_add(h.zip, e.name.c_str(), data, ZIP_FL_ENC_UTF_8) : -1;
        if (at < 0) {
            // zip_file_add takes data over when it succeeds; after a failure it is still ours to
            // free.
            if (data)
                zip_source_free(data);
            why = e.name + ": " + zip_strerror(h.zip);
            return false;
        }
        const auto index = static_cast<zip_uint64_t>(at);
        // A regular file's type bits and permissions; Unix modes sit in the upper 16 bits of the
        // external attributes, hence the shift below.
        const zip_uint32_t mode = e.executable ? 0100755 : 0100644;
        if (zip_set_file_compression(h.zip, index, ZIP_CM_DEFLATE, 9) != 0 ||
            zip_file_set_mtime(h.zip, index, date, 0) != 0 ||
            zip_file_set_external_attributes(h.zip, index, 0, ZIP_OPSYS_UNIX, mode << 16) != 0) {
            why = e.name + ": " + zip_strerror(h.zip);
            return false;
        }
    }
    if (zip_close(h.zip) != 0) {
        why = zip_strerror(h.zip);
        return false;
    }
    // zip_close has freed the archive, so Held must not discard it again.
    h.zip = nullptr;
    zip_stat_t st;
    if (zip_source_stat(h.source, &st) != 0 || zip_source_open(h.source) != 0) {
        why = zip_error_strerror(zip_source_error(h.source));
        return false;
    }
    archive.assign(static_cast<std::size_t>(st.size), '\0');
    const zip_int64_t n = zip_source_read(h.source, archive.data(), st.size);
    zip_source_close(h.source);
    if (n < 0 || static_cast<zip_uint64_t>(n) != st.size) {
        why = "the archive could not be read back";
        return false;
    }
    return true;
}
