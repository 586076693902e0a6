// What the platform makes of the files the reader saves. A terminal leaves
// them in the file system as they are; a page takes each complete file to
// the browser as a download, and refuses beforehand a name the browser would
// not keep as typed.
#pragma once

class SavedFiles {
public:
    virtual ~SavedFiles() = default;
    // False when no file of this name can be kept here: the open fails.
    virtual bool takesName(const char* name) const = 0;
    // The file of this name is written whole and closed.
    virtual void completed(const char* name) = 0;
};
