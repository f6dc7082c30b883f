// The floor of the peer comparison: open every file of a list, read its
// first 256 bytes, close it. Nothing else.
//
//   oxtarn_read_heads [-j N] [--checked] LIST
//
// -j N reads on N threads, each taking the next file of the list (as many
// as the command-line tool uses by default: the number of cores).
// --checked opens as the engine must before it may read: the path looked
// at first (a FIFO or a device is never opened), opened without following a
// link, checked again once open, then read with one positioned read of the
// 4 KiB the current-formats layer looks at.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

long read_plain(const std::string& path) {
    char buf[256];
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    ssize_t got = ::read(fd, buf, sizeof buf);
    ::close(fd);
    return got;
}

long read_checked(const std::string& path) {
    char buf[4096];
    struct stat seen {}, st {};
    if (::lstat(path.c_str(), &seen) != 0 || !S_ISREG(seen.st_mode)) return -1;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0) return -1;
    ssize_t got = -1;
    if (::fstat(fd, &st) == 0 && st.st_ino == seen.st_ino) got = ::pread(fd, buf, sizeof buf, 0);
    ::close(fd);
    return got;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned threads = 1;
    bool checked = false;
    const char* list_path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-j") == 0 && i + 1 < argc) {
            threads = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        } else if (std::strcmp(argv[i], "--checked") == 0) {
            checked = true;
        } else if (!list_path) {
            list_path = argv[i];
        } else {
            list_path = nullptr;
            break;
        }
    }
    if (!list_path) {
        std::cerr << "usage: oxtarn_read_heads [-j N] [--checked] LIST\n";
        return 2;
    }
    std::vector<std::string> paths;
    std::ifstream list(list_path);
    for (std::string path; std::getline(list, path);) paths.push_back(std::move(path));

    std::atomic<std::size_t> next{0};
    std::atomic<long> files{0}, bytes{0};
    auto work = [&] {
        long my_files = 0, my_bytes = 0;
        for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < paths.size();) {
            long got = checked ? read_checked(paths[i]) : read_plain(paths[i]);
            if (got < 0) continue;
            my_bytes += got;
            ++my_files;
        }
        files += my_files;
        bytes += my_bytes;
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    std::cout << files << " files, " << bytes << " bytes\n";
    return 0;
}
