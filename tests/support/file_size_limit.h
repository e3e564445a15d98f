#pragma once

#include <csignal>
#include <stdexcept>
#include <sys/resource.h>

// While it lives, no file of this process grows beyond `bytes`, not even for root: the soft
// file-size limit is lowered and SIGXFSZ ignored, so a write beyond it fails with EFBIG
// ("File too large"). Both are restored at the end.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes) : old_handler_(std::signal(SIGXFSZ, SIG_IGN))
    {
        if (getrlimit(RLIMIT_FSIZE, &saved_) != 0)
            throw std::runtime_error("getrlimit failed");
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        if (setrlimit(RLIMIT_FSIZE, &limited) != 0)
            throw std::runtime_error("setrlimit failed");
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, old_handler_);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    void (*old_handler_)(int);
    rlimit saved_{};
};
