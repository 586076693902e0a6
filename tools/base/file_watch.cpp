/*
 * Keeps one inotify descriptor and a map from each watch number to its folder's path. start opens
 * the descriptor and fills the map through watchTree; the caller then waits on fd() and calls
 * changed, which empties the queue and adds watches for new folders. The map is needed because an
 * event carries a watch number and a bare name, not a path.
 */
#include "tools/base/file_watch.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/inotify.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// IN_CREATE is asked for the sake of new folders; a new file counts when it is written and closed.
constexpr std::uint32_t Events = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CREATE;

bool endsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool issueFileName(const std::string& name)
{
    return !name.empty() && name[0] != '.' &&
           (endsWith(name, ".ans") || endsWith(name, ".txt") || endsWith(name, ".manifest"));
}

}  // namespace

FileWatch::~FileWatch()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void FileWatch::watchTree(const std::string& dir)
{
    // The watch is set before the folder is listed, so a subfolder made in between still raises an
    // event. Meeting a folder twice does no harm: inotify gives the same number again and the path
    // is just stored anew.
    const int wd = ::inotify_add_watch(fd_, dir.c_str(), Events | IN_ONLYDIR);
    // A folder that cannot be watched is passed over, with all below it; start fails when not even
    // the root could be.
    if (wd < 0)
        return;
    dirs_[wd] = dir;
    std::error_code ec;
    // Links to folders are not followed, which keeps a link to a parent from making this recursion
    // endless.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec))
            watchTree(it->path().string());
}

bool FileWatch::start(const std::string& root, std::string& why)
{
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
        why = std::strerror(errno);
        return false;
    }
    watchTree(root.empty() ? "." : root);
    if (dirs_.empty()) {
        why = "the folder " + root + " cannot be watched";
        return false;
    }
    return true;
}

bool FileWatch::changed()
{
    bool any = false;
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        // The descriptor is non-blocking, so an empty queue gives -1 here and ends the loop.
        // Reading goes on after a change is found, or the descriptor would stay readable.
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0)
            return any;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            // The name is padded with NULs up to len; reading it as a C string drops them.
            const std::string name = e->len > 0 ? e->name : "";
            const auto dir = dirs_.find(e->wd);
            if ((e->mask & IN_ISDIR) != 0) {
                if ((e->mask & (IN_CREATE | IN_MOVED_TO)) != 0 && dir != dirs_.end())
                    watchTree(dir->second + "/" + name);
                any = true;  // a folder of pages made, moved or removed
            } else if ((e->mask & (IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE)) != 0 &&
                       issueFileName(name)) {
                any = true;
            }
            // Events vary in length: the fixed head and len bytes of name.
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
}
