// The reader's folder in the browser: the files it saves (F2), held in
// memory until the page hands each to the browser as a download
// (Module.takeSavedFile). The reader reaches it through the C library's
// calls, so only those the save makes are here: open a name (or a new
// temporary beside it), look at it, write, sync, close, rename over the
// name, remove. There are no folders but the one the reader stands in, no
// links and no devices; the console (1 and 2) is printed as before.
//
// Linked into the module with --js-library in place of Emscripten's whole
// filesystem, which the page has no other use for.
mergeInto(LibraryManager.library, {
  $SavedFolder: {
    files: {},  // name: {bytes, size, mode}
    open: {},   // fd: {name, flags, at}
    nextFd: 3,
    // Every name relative to the one folder, "/" and "./" dropped.
    name: function(ptr) {
      return SavedFolder.plain(UTF8ToString(ptr));
    },
    plain: function(name) {
      return name.replace(/^(\.?\/)+/, '');
    },
    // The bytes of a saved file, which leaves the folder: the page's.
    take: function(name) {
      name = SavedFolder.plain(name);
      var file = SavedFolder.files[name];
      delete SavedFolder.files[name];
      return file ? file.bytes.slice(0, file.size) : null;
    },
    stat: function(file, buf) {
      for (var i = 0; i < {{{ C_STRUCTS.stat.__size__ }}}; ++i)
        HEAP8[buf + i] = 0;
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_mode, 'file.mode', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_nlink, '1', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_size, 'file.size', 'i64') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_blksize, '4096', 'i32') }}};
      return 0;
    },
    // The folder itself, for the names that lead to it.
    folder: { mode: {{{ cDefine('S_IFDIR') }}} | 0x1ed, size: 0 },
    lookUp: function(name) {
      return name === '' || name === '.' ? SavedFolder.folder : SavedFolder.files[name];
    },
  },
  $SavedFolder__postset: 'Module["takeSavedFile"] = SavedFolder.take;',

  __syscall_open__deps: ['$SavedFolder'],
  __syscall_open: function(path, flags, varargs) {
    SYSCALLS.varargs = varargs;
    var mode = varargs ? SYSCALLS.get() : 0;
    var name = SavedFolder.name(path);
    var file = SavedFolder.lookUp(name);
    if (file === SavedFolder.folder)
      return -{{{ cDefine('EISDIR') }}};
    if (file && flags & {{{ cDefine('O_CREAT') }}} && flags & {{{ cDefine('O_EXCL') }}})
      return -{{{ cDefine('EEXIST') }}};
    if (!file) {
      if (!(flags & {{{ cDefine('O_CREAT') }}}))
        return -{{{ cDefine('ENOENT') }}};
      if (name.indexOf('/') >= 0)
        return -{{{ cDefine('ENOENT') }}};
      file = SavedFolder.files[name] = { bytes: new Uint8Array(256), size: 0, mode: {{{ cDefine('S_IFREG') }}} | (mode & 0xfff) };
    }
    if (flags & {{{ cDefine('O_TRUNC') }}})
      file.size = 0;
    var fd = SavedFolder.nextFd++;
    SavedFolder.open[fd] = { name: name, file: file, flags: flags, at: flags & {{{ cDefine('O_APPEND') }}} ? file.size : 0 };
    return fd;
  },
  __syscall_fstat64__deps: ['$SavedFolder'],
  __syscall_fstat64: function(fd, buf) {
    var stream = SavedFolder.open[fd];
    return stream ? SavedFolder.stat(stream.file, buf) : -{{{ cDefine('EBADF') }}};
  },
  __syscall_stat64__deps: ['$SavedFolder'],
  __syscall_stat64: function(path, buf) {
    var file = SavedFolder.lookUp(SavedFolder.name(path));
    return file ? SavedFolder.stat(file, buf) : -{{{ cDefine('ENOENT') }}};
  },
  __syscall_lstat64__deps: ['__syscall_stat64'],
  __syscall_lstat64: function(path, buf) {
    return ___syscall_stat64(path, buf);
  },
  __syscall_fstatat64__deps: ['__syscall_stat64'],
  __syscall_fstatat64: function(dirfd, path, buf, flags) {
    return ___syscall_stat64(path, buf);
  },
  __syscall_fcntl64__deps: ['$SavedFolder'],
  __syscall_fcntl64: function(fd, cmd, varargs) {
    var stream = SavedFolder.open[fd];
    if (!stream)
      return -{{{ cDefine('EBADF') }}};
    SYSCALLS.varargs = varargs;
    switch (cmd) {
      case {{{ cDefine('F_GETFL') }}}:
        return stream.flags;
      case {{{ cDefine('F_SETFL') }}}:
        stream.flags = SYSCALLS.get();
        return 0;
      case {{{ cDefine('F_GETFD') }}}:
      case {{{ cDefine('F_SETFD') }}}:
        return 0;
    }
    return -{{{ cDefine('EINVAL') }}};
  },
  // No links: every name is what it says.
  __syscall_readlink: function(path, buf, bufsize) {
    return -{{{ cDefine('EINVAL') }}};
  },
  __syscall_getcwd: function(buf, size) {
    if (size < 2)
      return -{{{ cDefine('ERANGE') }}};
    stringToUTF8('/', buf, size);
    return buf;
  },
  __syscall_fchmod__deps: ['$SavedFolder'],
  __syscall_fchmod: function(fd, mode) {
    var stream = SavedFolder.open[fd];
    if (!stream)
      return -{{{ cDefine('EBADF') }}};
    stream.file.mode = (stream.file.mode & ~0xfff) | (mode & 0xfff);
    return 0;
  },
  __syscall_chmod: function(path, mode) {
    return 0;
  },
  __syscall_fchown32: function(fd, owner, group) {
    return 0;
  },
  __syscall_chown32: function(path, owner, group) {
    return 0;
  },
  __syscall_rename__deps: ['$SavedFolder'],
  __syscall_rename: function(oldPath, newPath) {
    var from = SavedFolder.name(oldPath), to = SavedFolder.name(newPath);
    var file = SavedFolder.files[from];
    if (!file)
      return -{{{ cDefine('ENOENT') }}};
    delete SavedFolder.files[from];
    SavedFolder.files[to] = file;
    return 0;
  },
  __syscall_unlink__deps: ['$SavedFolder'],
  __syscall_unlink: function(path) {
    var name = SavedFolder.name(path);
    if (!SavedFolder.files[name])
      return -{{{ cDefine('ENOENT') }}};
    delete SavedFolder.files[name];
    return 0;
  },

  fd_write__deps: ['$SavedFolder', '$flush_NO_FILESYSTEM'],
  fd_write: function(fd, iov, iovcnt, pnum) {
    var stream = SavedFolder.open[fd];
    if (!stream && fd !== 1 && fd !== 2)
      return {{{ cDefine('EBADF') }}};
    var num = 0;
    for (var i = 0; i < iovcnt; i++) {
      var ptr = {{{ makeGetValue('iov', C_STRUCTS.iovec.iov_base, 'i32') }}};
      var len = {{{ makeGetValue('iov', C_STRUCTS.iovec.iov_len, 'i32') }}};
      iov += {{{ C_STRUCTS.iovec.__size__ }}};
      if (stream) {
        var file = stream.file, end = stream.at + len;
        if (end > file.bytes.length) {
          var grown = new Uint8Array(Math.max(end, file.bytes.length * 2));
          grown.set(file.bytes.subarray(0, file.size));
          file.bytes = grown;
        }
        file.bytes.set(HEAPU8.subarray(ptr, ptr + len), stream.at);
        stream.at = end;
        file.size = Math.max(file.size, end);
      } else {
        for (var j = 0; j < len; j++)
          SYSCALLS.printChar(fd, HEAPU8[ptr + j]);
      }
      num += len;
    }
    {{{ makeSetValue('pnum', 0, 'num', 'i32') }}};
    return 0;
  },
  fd_close__deps: ['$SavedFolder'],
  fd_close: function(fd) {
    if (!SavedFolder.open[fd])
      return fd === 1 || fd === 2 ? 0 : {{{ cDefine('EBADF') }}};
    delete SavedFolder.open[fd];
    return 0;
  },
  // In memory, a file is on its medium once written.
  fd_sync__deps: ['$SavedFolder'],
  fd_sync: function(fd) {
    return SavedFolder.open[fd] ? 0 : {{{ cDefine('EBADF') }}};
  },
});
