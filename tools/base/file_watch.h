// Telling when a file of an issue changes: every folder under the issue's
// folder watched (Linux inotify), a change being a file written and closed,
// moved in or out, or removed, of a name that an issue's files have
// (.ans, .txt, .manifest). Editors' own files (swap files, backups) are
// passed over. A folder made later is watched from then on.
#pragma once
#include <map>
#include <string>

class FileWatch {
public:
    FileWatch() = default;
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // Watches root and every folder below it; false, and why, when it cannot.
    bool start(const std::string& root, std::string& why);
    // The descriptor to wait on: readable when something happened.
    int fd() const { return fd_; }
    // Reads what happened, without waiting; true when a file of the issue
    // changed.
    bool changed();

private:
    void watchTree(const std::string& dir);
    int fd_ = -1;
    std::map<int, std::string> dirs_;
};
