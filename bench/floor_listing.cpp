// The floor for listing one folder: what any lister must do and nothing more. It reads the folder
// with getdents64 and measures every regular file with one statx, on a few threads that each take
// a slice of the names, then prints "name size" lines in the order read. The listing benchmarks
// set Quorva's time beside this one's.
// Usage: bench_floor_listing FOLDER [THREADS]

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct LinuxDirent64 {
    ino64_t inode;
    off64_t next;
    unsigned short length;
    unsigned char type;
    char name[];
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [THREADS]\n", argv[0]);
        return 2;
    }
    const int threads = argc > 2 ? std::max(1, std::atoi(argv[2])) : 4;
    const int folder = ::open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::string names; // every name, NUL-terminated, one after another
    std::vector<size_t> offsets;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const long got = ::syscall(SYS_getdents64, folder, buffer.data(), buffer.size());
        if (got <= 0)
            break;
        for (long at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer.data() + at);
            at += entry->length;
            if (entry->type != DT_REG && entry->type != DT_UNKNOWN)
                continue;
            offsets.push_back(names.size());
            names.append(entry->name, std::strlen(entry->name) + 1);
        }
    }
    std::vector<long long> sizes(offsets.size(), -1);
    std::vector<std::thread> workers;
    const size_t slice = (offsets.size() + size_t(threads) - 1) / size_t(threads);
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            struct statx stx;
            const size_t end = std::min(offsets.size(), (size_t(t) + 1) * slice);
            for (size_t i = size_t(t) * slice; i < end; ++i)
                if (::statx(folder, names.data() + offsets[i], AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT,
                            STATX_SIZE | STATX_MODE, &stx) == 0 &&
                    S_ISREG(stx.stx_mode))
                    sizes[i] = (long long)stx.stx_size;
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    std::vector<char> out;
    out.reserve(1 << 20);
    for (size_t i = 0; i < offsets.size(); ++i) {
        if (sizes[i] < 0)
            continue;
        const char* name = names.data() + offsets[i];
        out.insert(out.end(), name, name + std::strlen(name));
        char number[32];
        const int n = std::snprintf(number, sizeof number, " %lld\n", sizes[i]);
        out.insert(out.end(), number, number + n);
        if (out.size() > (1 << 20) - 512) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    ::close(folder);
    return 0;
}
